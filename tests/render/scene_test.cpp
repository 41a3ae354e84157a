// Drawables as components on nodes, seen through cameras and loaded from templates.
#include <gtest/gtest.h>

#include <string>

#include "engine/engine.hpp"
#include "engine/layers.hpp"
#include "engine/node.hpp"
#include "engine/registry.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/line_renderer.hpp"
#include "engine/render/mesh_renderer.hpp"
#include "engine/render/render_system.hpp"
#include "engine/render/render_types.hpp"
#include "engine/render/screen.hpp"
#include "engine/render/sprite_renderer.hpp"
#include "engine/render/text_renderer.hpp"
#include "engine/templates.hpp"
#include "render_fixture.hpp"

namespace apsis::engine::testing {
namespace {

class SceneRenderTest : public RenderTest {
 protected:
  void SetUp() override {
    RenderTest::SetUp();
    if (IsSkipped()) return;
    system = &engine.AddSystem<RenderSystem>(window.get());
    Node* cam = Node::Create("Camera");
    cam->SetLocalPosition({0, 0, -10});
    camera = cam->AddComponent<Camera>();
    camera->orthographic = true;
    camera->orthographicSize = 5;
    camera->isMain = true;
  }
  Engine engine;
  RenderSystem* system = nullptr;
  Camera* camera = nullptr;
};

TEST_F(SceneRenderTest, CameraDrawsTheLayersItCullsForAndFollowsItsNode) {
  const int hidden = layers::Register("Scaled Space");
  Node* a = Node::Create("Red");
  auto* red = a->AddComponent<SpriteRenderer>();
  red->size = {2, 2};
  red->color = {1, 0, 0, 1};
  Node* b = Node::Create("Green", a);
  b->SetLocalPosition({3, 0, 0});
  b->AddComponent<SpriteRenderer>()->color = {0, 1, 0, 1};
  Node* c = Node::Create("Hidden");
  c->SetLayer(hidden);
  c->SetLocalPosition({-3, 0, 0});
  c->AddComponent<SpriteRenderer>()->color = {0, 0, 1, 1};
  camera->cullingMask = ~layers::Mask(hidden);

  Image image = system->Capture(engine, 200, 200);
  Save(image, "scene_layers");
  ExpectPixel(image, 100, 100, 255, 0, 0);
  ExpectPixel(image, 160, 100, 0, 255, 0);  // child follows its parent
  ExpectPixel(image, 40, 100, 0, 0, 0);     // culled layer

  // Turning the camera a quarter: the child to the world's right shows at the screen's bottom.
  camera->node()->SetLocalRotation(90);
  image = system->Capture(engine, 200, 200);
  ExpectPixel(image, 100, 40, 0, 255, 0);
  // A disabled renderer stops drawing; screen-to-world follows the camera.
  red->SetEnabled(false);
  image = system->Capture(engine, 200, 200);
  ExpectPixel(image, 100, 100, 0, 0, 0);
  Screen::SetSize(200, 200);
  const Vec3 w = camera->ScreenToWorldPoint({100, 40, 10});
  EXPECT_NEAR(w.x, 3, 1e-3f);
  EXPECT_NEAR(w.y, 0, 1e-3f);
}

TEST_F(SceneRenderTest, SpritesPartlyInViewAreNotCulled) {
  // Centres outside the view, corners inside: at the right edge, and a long thin one reaching in
  // diagonally from beyond the top-left corner, seen through a turned perspective camera.
  Node* edge = Node::Create("Edge");
  edge->SetLocalPosition({5.8f, 0, 0});
  auto* e = edge->AddComponent<SpriteRenderer>();
  e->size = {2, 2};
  e->color = {1, 0, 0, 1};
  Node* beam = Node::Create("Beam");
  beam->SetLocalPose({-6, 6, 0}, 45);
  auto* b = beam->AddComponent<SpriteRenderer>();
  b->size = {0.5f, 6};
  b->pivot = {0.5f, 1};
  b->color = {0, 1, 0, 1};
  Image image = system->Capture(engine, 200, 200);
  ExpectPixel(image, 198, 100, 255, 0, 0);
  int green = 0;
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 200; ++x) green += image.At(x, y)[1] > 200;
  EXPECT_GT(green, 20);

  camera->orthographic = false;
  camera->fieldOfView = 53.13f;  // half height 5 at depth 10, like the orthographic view
  camera->node()->SetLocalRotation(30);
  image = system->Capture(engine, 200, 200);
  Save(image, "scene_culling");
  int red = 0;
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 200; ++x) red += image.At(x, y)[0] > 200;
  EXPECT_GT(red, 20);
  // Far away in every direction: nothing drawn.
  edge->SetLocalPosition({500, 0, 0});
  beam->SetLocalPosition({0, -500, 0});
  image = system->Capture(engine, 200, 200);
  ExpectPixel(image, 100, 100, 0, 0, 0);
}

TEST_F(SceneRenderTest, TemplateFieldsReachTheComponents) {
  RegisterRenderTypes(Registry::Get());
  const char* text = R"({
    "name": "Marker",
    "components": [
      {"type": "SpriteRenderer", "fields": {
        "size": {"x": 4, "y": 2}, "pivot": {"x": 0, "y": 0}, "color": {"r": 1, "g": 1, "b": 0, "a": 1},
        "sortingLayer": "Map", "order": 3, "flipX": true, "drawMode": 1, "border": {"x": 1, "y": 2, "z": 3, "w": 4},
        "rect": {"x": 1, "y": 2, "w": 3, "h": 4}}}
    ],
    "children": [
      {"name": "Label", "position": {"x": 0, "y": -2},
       "components": [{"type": "TextRenderer", "fields": {"text": "Apsis", "fontSize": 10, "color": {"r": 0, "g": 1, "b": 1}}}]},
      {"name": "Line", "components": [{"type": "LineRenderer", "fields": {
        "points": [{"x": -4, "y": 4}, {"x": 4, "y": 4}], "startWidth": 0.5, "endWidth": 0.5,
        "startColor": {"r": 1, "g": 0, "b": 1}, "endColor": {"r": 1, "g": 0, "b": 1}}}]},
      {"name": "Mesh", "components": [{"type": "MeshRenderer", "fields": {
        "vertices": [{"x": -4, "y": -4}, {"x": -3, "y": -4}, {"x": -4, "y": -3}],
        "triangles": [0, 1, 2, 0, 1, 99],
        "colors": [{"r": 0, "g": 0, "b": 1}, {"r": 0, "g": 0, "b": 1}, {"r": 0, "g": 0, "b": 1}]}}]}
    ]})";
  std::vector<std::string> problems;
  auto t = Template::Parse(text, "marker", &problems);
  ASSERT_NE(t, nullptr);
  EXPECT_TRUE(problems.empty());
  Node* root = t->Instantiate();
  auto* sprite = root->GetComponent<SpriteRenderer>();
  ASSERT_NE(sprite, nullptr);
  EXPECT_EQ(sprite->size, (Vec2{4, 2}));
  EXPECT_EQ(sprite->sortingLayerName(), "Map");
  EXPECT_EQ(sprite->sortingOrder, 3);
  EXPECT_TRUE(sprite->flipX);
  EXPECT_EQ(sprite->drawMode, SpriteDrawMode::Sliced);
  EXPECT_EQ(sprite->border, (Vec4{1, 2, 3, 4}));
  EXPECT_EQ(sprite->rect, (Rect{1, 2, 3, 4}));
  sprite->rect = {};
  sprite->drawMode = SpriteDrawMode::Simple;
  auto* label = root->Find("Label")->GetComponent<TextRenderer>();
  ASSERT_NE(label, nullptr);
  EXPECT_GT(label->WorldSize().x, 2.0f);

  Image image = system->Capture(engine, 200, 200);
  Save(image, "scene_template");
  ExpectPixel(image, 140, 120, 255, 255, 0);  // the sprite from its pivot at the origin
  ExpectPixel(image, 100, 180, 255, 0, 255);  // the line
  ExpectPixel(image, 22, 22, 0, 0, 255);      // the mesh (its bad triangle skipped)
  int cyan = 0;
  for (int y = 45; y < 75; ++y)
    for (int x = 40; x < 160; ++x) cyan += image.At(x, y)[1] > 200 && image.At(x, y)[0] < 60;
  EXPECT_GT(cyan, 50) << "the label";
}

// A culling mask is a 32-bit pattern: -1 and 0xFFFFFFFF both mean every layer; wider numbers keep
// the default instead of wrapping to some other set of layers.
TEST(CameraFields, CullingMaskTakesThirtyTwoBitPatternsOnly) {
  RegisterRenderTypes(Registry::Get());
  Engine engine;
  const struct {
    const char* value;
    unsigned mask;
  } cases[] = {{"5", 5u}, {"-1", ~0u}, {"4294967295", ~0u}, {"4294967301", ~0u}, {"-2147483649", ~0u}, {"2.5", ~0u}};
  for (const auto& c : cases) {
    auto t = Template::Parse(std::string(R"({"name": "Cam", "components": [{"type": "Camera", "fields": {"cullingMask": )") +
                                 c.value + "}}]}",
                             "camera");
    ASSERT_TRUE(t);
    Node* n = t->Instantiate();
    EXPECT_EQ(n->GetComponent<Camera>()->cullingMask, c.mask) << c.value;
    engine.DestroyImmediate(n);
  }
}

TEST_F(SceneRenderTest, PostProcessingCameraAndOffscreenCameraRender) {
  Node* n = Node::Create("White");
  n->AddComponent<SpriteRenderer>()->size = {4, 4};
  auto tint = Material::Create("screen_tint");
  ASSERT_NE(tint, nullptr);
  tint->SetColor("_Color", {1, 0, 0, 0.5f});
  camera->postProcess = tint;
  Image image = system->Capture(engine, 200, 200);
  ExpectPixel(image, 100, 100, 255, 128, 128);
  ExpectPixel(image, 10, 10, 128, 0, 0);
  camera->postProcess = nullptr;

  // An off-screen camera draws only when asked, into its own target.
  Node* preview = Node::Create("Preview");
  preview->SetLocalPosition({0, 0, -10});
  auto* off = preview->AddComponent<Camera>();
  off->orthographic = true;
  off->orthographicSize = 1;
  off->backgroundColor = {0, 0, 1, 1};
  off->targetTexture = RenderTarget::Create(32, 16);
  off->Render();
  Image small = off->targetTexture->ReadPixels(3);
  ASSERT_EQ(small.width, 32);
  ExpectPixel(small, 16, 8, 255, 255, 255);
  // The main camera alone, at another size: the sprite fills the middle 40% (4 of 10 units).
  Image seen = system->CaptureCamera(*camera, 50, 100);
  ExpectPixel(seen, 25, 50, 255, 255, 255);
  ExpectPixel(seen, 25, 25, 0, 0, 0);
  EXPECT_EQ(Camera::Main(), camera);
}

}  // namespace
}  // namespace apsis::engine::testing
