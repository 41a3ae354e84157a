// The start body's sky drawn as the camera's background against the same sky drawn as its disc:
// stars behind it, soft sprites and a part in front, through the flight's colour grading (and
// without it, as the map camera draws), in views where the background applies and where it must not.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

#include "engine/engine.hpp"
#include "engine/node.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/material.hpp"
#include "engine/render/mesh_renderer.hpp"
#include "engine/render/render_system.hpp"
#include "engine/render/sorting_layers.hpp"
#include "engine/render/sprite_renderer.hpp"
#include "engine/render/texture.hpp"
#include "flight/planet_manager.hpp"
#include "planets/asset_loader.hpp"
#include "planets/atmosphere_renderer.hpp"
#include "render_fixture.hpp"
#include "support/temp_folder.hpp"

namespace apsis::engine::testing {
namespace {

constexpr int kWidth = 256, kHeight = 144;
constexpr double kDegrees = 3.14159265358979 / 180;

// A round blob whose alpha falls off towards its rim.
std::shared_ptr<Texture> SoftDisc(uint8_t r, uint8_t g, uint8_t b) {
  Image image{32, 32, 4, {}};
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) {
      const double d = std::hypot(x - 15.5, y - 15.5) / 16;
      image.pixels.insert(image.pixels.end(), {r, g, b, static_cast<uint8_t>(255 * std::clamp(1 - d, 0.0, 1.0))});
    }
  return Texture::FromImage(std::move(image));
}

class SkyBackground : public RenderTest {
 protected:
  void SetUp() override {
    RenderTest::SetUp();
    if (IsSkipped()) return;
    user.emplace(folder.path());
    loader.LoadAssets();
    system = &engine.AddSystem<RenderSystem>(window.get());
    eye = Node::Create("Camera");
    camera = eye->AddComponent<Camera>();
    camera->isMain = true;
    camera->fieldOfView = 60;
    grading = Material::Create("color_grading");
    ASSERT_NE(grading, nullptr);
    grading->SetFloat("_Hue", 4);
    grading->SetFloat("_Saturation", 1.15f);
    grading->SetFloat("_Contrast", 1.1f);
    grading->SetVector("_Multiplier", {1, 0.97f, 0.92f, 1});
  }
  void TearDown() override {
    if (!IsSkipped()) user.reset();
    RenderTest::TearDown();
  }

  // Puts the camera `altitude` metres over the body at `angle` degrees round it, `distance` in
  // front of the z = 0 plane, turned so the ground is down; stars at the corners and the middle of
  // the view, soft sprites and a part in front.
  void Place(const Planet& planet, double angle, double altitude, float distance) {
    const double r = planet.Radius() + altitude;
    const Vec3 at{static_cast<float>(r * std::cos(angle * kDegrees)), static_cast<float>(r * std::sin(angle * kDegrees)),
                  -distance};
    eye->SetLocalPosition(at);
    eye->SetLocalRotation(static_cast<float>(angle - 90));
    camera->farClip = distance * 2 + 1000;
    for (Node* n : scenery) engine.DestroyImmediate(n);
    scenery.clear();
    CameraView view = camera->View();
    view.pixelWidth = kWidth;
    view.pixelHeight = kHeight;
    const float pixel = distance * 2 * std::tan(30 * static_cast<float>(kDegrees)) / kHeight;
    auto add = [&](float px, float py, float size) {
      Node* n = Node::Create("Scenery");
      const Vec3 p = view.ScreenToWorld({px, py, distance});
      n->SetLocalPosition({p.x, p.y, 0});
      n->SetLocalRotation(static_cast<float>(angle - 90));
      n->SetLocalScale({size * pixel, size * pixel, 1});
      scenery.push_back(n);
      return n;
    };
    for (auto [x, y] : {std::pair{20, 20}, {236, 20}, {128, 72}, {20, 124}, {236, 124}}) {
      auto* star = add(static_cast<float>(x), static_cast<float>(y), 4)->AddComponent<SpriteRenderer>();
      star->sortingLayer = kSortingLayerBack;
      star->sortingOrder = -100;
    }
    const std::pair<Vec2, Color> blobs[] = {{{70, 60}, {1, 0.6f, 0.2f, 1}},
                                            {{90, 70}, {0.3f, 0.5f, 1, 0.8f}},
                                            {{180, 50}, {1, 1, 1, 0.5f}}};
    for (const auto& [p, tint] : blobs) {
      auto* blob = add(p.x, p.y, 40)->AddComponent<SpriteRenderer>();
      blob->SetTexture(soft);
      blob->color = tint;
    }
    auto* part = add(150, 90, 30)->AddComponent<MeshRenderer>();
    part->mesh = std::make_shared<Mesh>();
    part->mesh->vertices = {{-0.5f, -1, 0}, {0.5f, -1, 0}, {-0.5f, 1, 0}, {0.5f, 1, 0}};
    part->mesh->uv0 = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}};
    part->mesh->uv1 = part->mesh->uv0;
    part->mesh->triangles = {0, 2, 1, 1, 2, 3};
    part->material = partMaterial;
    part->texture = soft;
    part->shade = shade;
  }

  enum Way { kDisc, kQuad, kBackground };
  // How the sky draws what the camera sees now.
  Way WayOf(AtmosphereRenderer& sky) {
    DrawList list;
    CameraView view = camera->View();
    view.pixelWidth = kWidth;
    view.pixelHeight = kHeight;
    list.camera = view;
    list.view = view.Bounds();
    sky.Draw(list, Mat4::FromAffine(sky.node()->worldMatrix()));
    if (list.background()) return kBackground;
    const bool disc = !list.items().empty() && list.items()[0].state.material == sky.material.get();
    return disc ? kDisc : kQuad;
  }

  apsis::testing::TempFolder folder;
  std::optional<apsis::testing::ScopedUserDir> user;
  AssetLoader loader;
  Engine engine;
  RenderSystem* system = nullptr;
  Node* eye = nullptr;
  Camera* camera = nullptr;
  std::shared_ptr<Material> grading;
  std::shared_ptr<Material> partMaterial = Material::Create("part");
  std::shared_ptr<Texture> soft = SoftDisc(220, 200, 160);
  std::shared_ptr<Texture> shade = SoftDisc(160, 160, 160);
  std::vector<Node*> scenery;
};

TEST_F(SkyBackground, StartBodySkyAsBackgroundDrawsWhatItsDiscDraws) {
  Planet& verda = *loader.planets.Find(AssetLoader::startBodyName);
  ASSERT_TRUE(verda.clearAtmosphereMaterial && verda.atmosphereGradient);
  const Image& gradient = *verda.atmosphereGradient;
  Node* disc = PlanetManager::CreateAtmosphere(verda, nullptr, 0, kSortingLayerBack);
  auto* sky = disc->GetComponent<AtmosphereRenderer>();
  ASSERT_NE(sky, nullptr);
  const double h = verda.data.ATMOSPHERE_DATA.GRADIENT.gradientHeight;
  // Texel interval k of the gradient spans heights (k + 0.5) h / width to (k + 1.5) h / width.
  auto middleOf = [&](int k) { return (k + 1.0) * h / gradient.width; };
  // The disc's rim is a polygon, so at the middle of a fan triangle a height reads the gradient
  // about 24 m higher than the circle would put it: views meant to sit in one interval allow for it.
  const double rimOffset = 24;
  const double discRadius = verda.Radius() + h;
  const double clouds = verda.CloudBand().first * discRadius - verda.Radius();
  const double overClouds = verda.CloudBand().second * discRadius - verda.Radius() + 200;
  const int clearing = static_cast<int>(std::ceil(overClouds / h * gradient.width));
  for (int k : {10, 12}) ASSERT_LT(middleOf(k) + 200, clouds) << k;
  ASSERT_EQ(gradient.At(12, 0)[3], 255);
  ASSERT_LT(gradient.At(clearing, 0)[3], 255);
  ASSERT_LT(gradient.At(200, 0)[3], 160);

  struct View {
    const char* name;
    double angle, altitude;
    float distance;
    bool graded;
    Way way;
  };
  // Fan triangle k spans k to k + 1 times 360 / 256 degrees; 90.7 and 37.27 are near the middle
  // of theirs. At 10 m from the ground the view at the disc's depth is about 127 m high, at 2 m 118 m.
  const double halfInterval = 0.5 * h / gradient.width;
  const View views[] = {
      {"the pad", 90.7, 0, 2, true, kBackground},
      {"a climb, turned", 37.27, middleOf(10) - rimOffset, 10, true, kBackground},
      {"the pad without grading (as the map camera draws)", 90.7, 0, 2, false, kBackground},
      {"a fan edge in view", 0, 0, 2, true, kDisc},
      {"near the cloud band", 120, clouds, 10, true, kDisc},
      {"two texel intervals in view", 37.27, middleOf(12) + halfInterval - rimOffset, 10, true, kQuad},
      {"over the band, where the sky begins to clear", 37.27, middleOf(clearing) - rimOffset, 10, true, kQuad},
      {"high, where the sky is half clear", 37.27, middleOf(200) - rimOffset, 10, true, kQuad},
      {"high without grading", 37.27, middleOf(200) - rimOffset, 10, false, kQuad},
      {"the whole disc from afar", 90, 2e6, 1.5e6f, true, kDisc},
  };
  for (const View& v : views) {
    SCOPED_TRACE(v.name);
    camera->postProcess = v.graded ? grading : nullptr;
    Place(verda, v.angle, v.altitude, v.distance);
    EXPECT_EQ(WayOf(*sky), v.way);
    const Image drawn = system->Capture(engine, kWidth, kHeight, false);
    sky->gradient = nullptr;  // the disc, always
    const Image reference = system->Capture(engine, kWidth, kHeight, false);
    sky->gradient = verda.atmosphereGradient;
    int worst = 0;
    for (size_t i = 0; i < drawn.pixels.size(); ++i)
      worst = std::max(worst, std::abs(drawn.pixels[i] - reference.pixels[i]));
    // The disc's picture is rounded to 8 bits before the grading, the background's corners are, and
    // where soft sprites overlap the premultiplied picture rounds differently from drawing onto the
    // sky: the grading's contrast and saturation make half a step of each up to 2.
    EXPECT_LE(worst, v.graded ? 2 : 1);
    Save(drawn, std::string("sky_background_") + std::to_string(&v - views));
    // Where the sky is clear the star in the middle shows through it.
    if (v.altitude == middleOf(200) - rimOffset) {
      const uint8_t* star = drawn.At(128, 72);
      const uint8_t* beside = drawn.At(128, 60);
      EXPECT_GT(star[0] + star[1] + star[2], beside[0] + beside[1] + beside[2] + 30);
    }
  }
}

// A steep four-texel gradient (steps of about 100: llvmpipe filters with 8-bit weights, which
// rounds a full-range step by 1 more), opaque and half clear over a star on a 16-sided disc of radius 1000 (gradient coordinate = radial set),
// tinted: a corner colour off by a texel, or a wrong weight, shows as a large error here.
TEST_F(SkyBackground, CornerColoursFollowEveryIntervalOfASteepGradient) {
  auto image = std::make_shared<Image>(
      Image{4, 1, 4, {200, 40, 90, 255, 120, 140, 40, 255, 40, 230, 150, 255, 90, 60, 240, 255}});
  auto clearImage = std::make_shared<Image>(*image);  // the same colours half clear, then fading out
  for (int i = 0; i < 4; ++i) clearImage->pixels[4 * i + 3] = static_cast<uint8_t>(160 - 50 * i);
  auto clear = Material::Create("atmosphere_clear");
  ASSERT_NE(clear, nullptr);
  auto opaqueTexture = Texture::FromImage(*image), clearTexture = Texture::FromImage(*clearImage);
  clear->SetFloat("_GradientMultiplier", 0);
  auto mesh = std::make_shared<Mesh>();
  constexpr int kRim = 16;
  mesh->vertices.push_back({0, 0, 0});
  mesh->uv0.push_back({0, 0, 0});
  for (int k = 0; k <= kRim; ++k) {
    const double a = 2 * 3.14159265358979 * k / kRim;
    mesh->vertices.push_back({1000 * static_cast<float>(std::cos(a)), 1000 * static_cast<float>(std::sin(a)), 0});
    mesh->uv0.push_back({static_cast<float>(k), 1, 0});
  }
  for (int i = 0; i < kRim; ++i) mesh->triangles.insert(mesh->triangles.end(), {0, i + 2, i + 1});
  Node* disc = Node::Create("Sky");
  auto* sky = disc->AddComponent<AtmosphereRenderer>();
  sky->mesh = mesh;
  sky->material = sky->withClouds = sky->withoutClouds = clear;
  sky->gradient = image;
  sky->color = {1, 0.8f, 0.6f, 1};
  sky->sortingLayer = kSortingLayerBack;
  camera->farClip = 100;
  // A star behind the sky, in the middle of every view.
  Node* starNode = Node::Create("Star", eye);
  starNode->SetLocalPosition({0, 0, 5});
  auto* star = starNode->AddComponent<SpriteRenderer>();
  star->size = {1, 1};
  star->sortingLayer = kSortingLayerBack;
  star->sortingOrder = -100;

  struct View {
    const char* name;
    double angle, radius;
    float distance;
    bool orthographic;
    double turn = 0;        // the camera's turn off the radial up
    float multiplier = 0;   // of the gradient
    bool bands = false;     // across texel intervals
  };
  // Interval k lies between radii 125 + 250 k and 375 + 250 k (times 0.98 in the middle of a fan
  // triangle, whose rim edge lies inside the circle); fan triangle 2 spans 45 to 67.5 degrees. With
  // multiplier 1 they lie 125 apart from 552 on.
  const View views[] = {
      {"the constant start", 56, 100, 10, false},     {"the first interval", 56, 250, 30, false},
      {"the second, turned", 50, 500, 30, false, 25}, {"the third, orthographic", 60, 750, 30, true},
      {"the constant end", 56, 950, 30, false},
      {"across the first two intervals, turned", 56, 368, 30, false, 25, 0, true},
      {"across three intervals, lengthwise", 56, 740, 90, false, 90, 1, true},
  };
  for (const View& v : views)
    for (bool opaque : {true, false})
    for (bool graded : {false, true}) {
      SCOPED_TRACE(v.name);
      SCOPED_TRACE(opaque ? "opaque" : "clear");
      SCOPED_TRACE(graded ? "graded" : "not graded");
      clear->SetTexture("_GradientTex", opaque ? opaqueTexture : clearTexture);
      sky->gradient = opaque ? image : clearImage;
      clear->SetFloat("_GradientMultiplier", v.multiplier);
      camera->postProcess = graded ? grading : nullptr;
      camera->orthographic = v.orthographic;
      camera->orthographicSize = 10;
      const double a = v.angle * kDegrees;
      eye->SetLocalPosition({static_cast<float>(v.radius * std::cos(a)), static_cast<float>(v.radius * std::sin(a)), -v.distance});
      eye->SetLocalRotation(static_cast<float>(v.angle - 90 + v.turn));
      EXPECT_EQ(WayOf(*sky), opaque && !v.bands ? kBackground : kQuad);
      const Image drawn = system->Capture(engine, kWidth, kHeight, false);
      const auto kept = sky->gradient;
      sky->gradient = nullptr;
      const Image reference = system->Capture(engine, kWidth, kHeight, false);
      sky->gradient = kept;
      int worst = 0;
      for (size_t i = 0; i < drawn.pixels.size(); ++i)
        worst = std::max(worst, std::abs(drawn.pixels[i] - reference.pixels[i]));
      EXPECT_LE(worst, graded ? 2 : 1);  // see the flight views
    }
}

}  // namespace
}  // namespace apsis::engine::testing
