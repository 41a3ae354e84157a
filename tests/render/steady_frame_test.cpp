// A steady scene draws frame after frame without allocating: buffers, sort keys and glyphs are
// kept from the first frame.
#include <gtest/gtest.h>

#include "engine/engine.hpp"
#include "engine/node.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/line_renderer.hpp"
#include "engine/render/mesh_renderer.hpp"
#include "engine/render/render_system.hpp"
#include "engine/render/sprite_renderer.hpp"
#include "engine/render/text_renderer.hpp"
#include "engine/registry.hpp"
#include "engine/render/render_types.hpp"
#include "engine/templates.hpp"
#include "render_fixture.hpp"
#include "support/allocation_counter.hpp"

namespace apsis::engine::testing {
namespace {

// Builds a scene with sprites, a line, a mesh, text and a HUD, runs it until its buffers are
// filled, then counts allocations over repeated renders of the unchanged scene.
TEST_F(RenderTest, SteadyFramesDoNotAllocate) {
  Engine engine;
  auto& system = engine.AddSystem<RenderSystem>(nullptr);
  // The HUD template further down names its component types as strings, so they are registered
  // before it is parsed.
  RegisterRenderTypes(Registry::Get());
  Node* cam = Node::Create("Camera");
  cam->SetLocalPosition({0, 0, -10});
  cam->AddComponent<Camera>();
  for (int i = 0; i < 50; ++i) {
    Node* n = Node::Create("Sprite");
    // Lays the sprites out ten to a row: number 37 lands at x = 2, y = 1 with sorting order 1.
    // Neighbours differ in order, so creation order is not drawing order.
    n->SetLocalPosition({static_cast<float>(i % 10) - 5, static_cast<float>(i / 10) - 2, 0});
    n->AddComponent<SpriteRenderer>()->sortingOrder = i % 3;
  }
  auto* line = Node::Create("Line")->AddComponent<LineRenderer>();
  line->points = {{-3, 0, 0}, {0, 1, 0}, {3, 0, 0}};
  auto* mesh = Node::Create("Mesh")->AddComponent<MeshRenderer>();
  mesh->mesh->vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
  mesh->mesh->triangles = {0, 1, 2};
  Node::Create("Label")->AddComponent<TextRenderer>()->text = "Apsis \xE7\x81\xAB\xE7\xAE\xAD";
  Template::Parse(R"({"name": "HUD", "components": [{"type": "Canvas"}], "children": [{"name": "Speed",
      "components": [{"type": "UIRect", "fields": {"anchorMin": {"x": 0.5, "y": 1}, "anchorMax": {"x": 0.5, "y": 1}}},
                     {"type": "UIImage"}, {"type": "UIText", "fields": {"text": "120 m/s"}}]}]})", "hud")
      ->Instantiate();
  engine.Frame(1.0 / 60);
  engine.Frame(1.0 / 60);  // warm-up: buffers grow, glyphs rasterise

  // Must come after the warm-up frames, whose allocations are expected.
  const apsis::testing::CountAllocations allocations;
  // Calls the render system directly, so work done elsewhere in Frame is not counted.
  for (int i = 0; i < 5; ++i) system.Render(engine);
  EXPECT_EQ(allocations.count(), 0);
  // A render that drew nothing would not allocate either, so this keeps the zero above meaningful.
  EXPECT_GT(system.drawCalls(), 0u);
}

}  // namespace
}  // namespace apsis::engine::testing
