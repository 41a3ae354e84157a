// Without a GL context (headless runs) nothing is drawn, but sizes, text extents, UI layout and
// camera conversions all work.
#include <gtest/gtest.h>

#include "engine/engine.hpp"
#include "engine/node.hpp"
#include "engine/registry.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/internal/graphics.hpp"
#include "engine/render/render_system.hpp"
#include "engine/render/render_target.hpp"
#include "engine/render/render_types.hpp"
#include "engine/render/screen.hpp"
#include "engine/render/sprite_geometry.hpp"
#include "engine/render/sprite_renderer.hpp"
#include "engine/render/text_renderer.hpp"
#include "engine/templates.hpp"
#include "engine/ui/ui_button.hpp"

namespace apsis::engine {
namespace {

TEST(NullBackend, HeadlessSceneKeepsItsDataAndDrawsNothing) {
  ASSERT_FALSE(Graphics::HasGpu()) << "this suite runs without a window";
  RegisterRenderTypes(Registry::Get());
  Engine engine;
  auto& system = engine.AddSystem<RenderSystem>(nullptr);
  Node* cam = Node::Create("Camera");
  cam->SetLocalPosition({0, 0, -20});
  auto* camera = cam->AddComponent<Camera>();
  auto* sprite = Node::Create("Sprite")->AddComponent<SpriteRenderer>();
  auto* label = Node::Create("Label")->AddComponent<TextRenderer>();
  label->text = "Apsis";
  auto hud = Template::Parse(R"({"name": "HUD", "components": [{"type": "Canvas"}], "children": [
      {"name": "Menu", "components": [{"type": "UIRect", "fields": {"anchorMin": {"x": 1, "y": 1},
        "anchorMax": {"x": 1, "y": 1}, "pivot": {"x": 1, "y": 1}}}, {"type": "UIButton"}]}]})", "hud");
  ASSERT_NE(hud, nullptr);
  Node* ui = hud->Instantiate();
  Screen::SetSize(750, 1334);
  engine.RunFrames(2, 1.0 / 60);

  EXPECT_EQ(system.drawCalls(), 0u);
  EXPECT_GT(label->LocalSize().x, 0.5f);
  EXPECT_TRUE(ui->Find("Menu")->GetComponent<UIButton>()->Contains({700, 1300}));
  const Vec3 w = camera->ScreenToWorldPoint({375, 667, 20});
  EXPECT_NEAR(w.x, 0, 1e-3f);
  EXPECT_NEAR(w.y, 0, 1e-3f);
  auto target = RenderTarget::Create(8, 4);
  Image image = target->ReadPixels(3);
  EXPECT_EQ(image.pixels.size(), 8u * 4 * 3);
  sprite->SetTexture("no/such/texture");  // logged, draws nothing, no crash
  engine.Frame(1.0 / 60);
}

// A tiled sprite far wider than its tile (sizes come from layout files) draws the capped row of
// tiles instead of none.
TEST(NullBackend, TiledSpriteOfAHugeSpanDrawsTheCappedTiles) {
  SpriteShape s;
  s.textureWidth = s.textureHeight = 4;
  s.drawMode = SpriteDrawMode::Tiled;
  s.pixelsPerUnit = 1e30f;  // a tile 4e-30 wide
  s.size = {1e30f, 4e-30f};
  DrawList list;
  list.Begin({});
  BuildSprite(list, s, Mat4{});
  list.End();
  EXPECT_EQ(list.vertices().size(), 256u * 4);
}

}  // namespace
}  // namespace apsis::engine
