// Canvases draw elements that share no pixel out of hierarchy order, so that images and texts of
// one texture go in one call; the picture must be the one the hierarchy order paints, to the bit.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/engine.hpp"
#include "engine/node.hpp"
#include "engine/registry.hpp"
#include "engine/render/render_system.hpp"
#include "engine/render/render_types.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/ui_image.hpp"
#include "engine/ui/ui_layout.hpp"
#include "engine/ui/ui_rect.hpp"
#include "engine/ui/ui_text.hpp"
#include "render_fixture.hpp"

namespace apsis::engine::testing {
namespace {

// Diagonal stripes, half see-through, so any change of order or filtering shows in the overlaps.
std::shared_ptr<Texture> Stripes(uint8_t r, uint8_t g, uint8_t b, int period, const char* name) {
  Image image{32, 32, 4, {}};
  image.pixels.resize(32 * 32 * 4);
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) {
      uint8_t* p = &image.pixels[(y * 32 + x) * 4];
      const bool on = (x + y) / period % 2 == 0;
      p[0] = on ? r : 255 - r, p[1] = on ? g : 255 - g, p[2] = on ? b : 255 - b;
      p[3] = static_cast<uint8_t>(on ? 200 : 120);
    }
  return Texture::FromImage(std::move(image), name);
}

class CanvasBatchingTest : public RenderTest {
 protected:
  void SetUp() override {
    RenderTest::SetUp();
    if (IsSkipped()) return;
    system = &engine.AddSystem<RenderSystem>(nullptr);
    RegisterRenderTypes(Registry::Get());
  }
  // The picture in hierarchy order and batched, with the draw calls of each.
  struct Pair {
    Image ordered, batched;
    uint32_t orderedCalls = 0, batchedCalls = 0;
  };
  Pair Both(int width, int height) {
    Pair p;
    system->batchCanvases = false;
    p.ordered = system->Capture(engine, width, height);
    p.orderedCalls = system->drawCalls();
    system->batchCanvases = true;
    p.batched = system->Capture(engine, width, height);
    p.batchedCalls = system->drawCalls();
    return p;
  }
  Engine engine;
  RenderSystem* system = nullptr;
};

TEST_F(CanvasBatchingTest, OverlapsKeepTheirOrderAndTheRestShareCalls) {
  // A 200-unit-wide canvas on a 200-pixel picture: units are pixels.
  Node* root = Node::Create("Canvas");
  auto* canvas = root->AddComponent<Canvas>();
  canvas->referenceWidth = 200;
  canvas->referenceHeight = 200;
  const auto a = Stripes(250, 40, 40, 3, "batch a"), b = Stripes(40, 90, 250, 4, "batch b");
  struct Element {
    const char* name;
    float x, y, w, h;
    char texture;  // 'a', 'b', or 't' for a text
    Color color;
  };
  const Color half{1, 1, 1, 0.6f};
  const std::vector<Element> elements = {
      // B first, so that B's items come before A's within a level: any item of B wrongly kept at
      // the level of the A below it draws under it.
      {"first of b", 170, 170, 25, 25, 'b', {}},
      // Labelled buttons that share nothing: three images and three texts, two calls.
      {"button 1", 5, 150, 50, 40, 'a', {}},
      {"label 1", 5, 150, 50, 40, 't', {}},
      {"button 2", 60, 150, 50, 40, 'a', {}},
      {"label 2", 60, 150, 50, 40, 't', {}},
      {"button 3", 115, 150, 50, 40, 'a', {}},
      {"label 3", 115, 150, 50, 40, 't', {}},
      // A, then B on it, then A on that B only: the second A must stay over the B.
      {"chain a", 5, 100, 40, 40, 'a', half},
      {"chain b", 30, 105, 40, 30, 'b', half},
      {"chain a again", 55, 110, 40, 20, 'a', half},
      // Pairs that meet by a sliver. Each A lies on a small B, so it is a level up; a B beside it
      // that is wrongly found apart from it stays on the lowest level and draws under it.
      // 0.3 pixel of overlap across the pixel centre 140.5 (shared), across and along, and
      // between two centres (shared by none):
      {"sliver lift", 110, 110, 10, 10, 'b', {}},
      {"sliver a", 100, 100, 40.6f, 40, 'a', half},
      {"sliver b", 140.3f, 100, 20, 40, 'b', half},
      {"low lift", 110, 55, 10, 10, 'b', {}},
      {"low a", 100, 50, 40, 20.6f, 'a', half},
      {"low b", 100, 70.3f, 40, 20, 'b', half},
      {"between lift", 10, 60, 10, 10, 'b', {}},
      {"between a", 5, 50, 40.4f, 40, 'a', half},
      {"between b", 45.1f, 50, 20, 40, 'b', half},
      // Edges exactly on a pixel centre, and edges that only touch.
      {"centre lift", 155, 60, 10, 10, 'b', {}},
      {"centre a", 150, 50, 20.5f, 40, 'a', half},
      {"centre b", 170.5f, 50, 20, 40, 'b', half},
      {"touch lift", 10, 10, 10, 10, 'b', {}},
      {"touch a", 5, 5, 40, 30, 'a', half},
      {"touch b", 45, 5, 30, 30, 'b', half},
      {"touch a above", 5, 35, 40, 10, 'a', half},
  };
  for (const Element& e : elements) {
    Node* n = Node::Create(e.name, root);
    auto* r = n->AddComponent<UIRect>();
    r->anchorMin = r->anchorMax = r->pivot = {0, 0};
    r->anchoredPosition = {e.x, e.y};
    r->sizeDelta = {e.w, e.h};
    if (e.texture == 't') {
      auto* t = n->AddComponent<UIText>();
      t->text = "Go";
      t->fontSize = 22;
      t->alignment = TextAnchor::MiddleCenter;
      t->color = {0.1f, 1, 0.3f, 0.9f};
    } else {
      auto* image = n->AddComponent<UIImage>();
      image->SetTexture(e.texture == 'a' ? a : b);
      image->color = e.color;
    }
  }
  // A turned element across the buttons: its box is that of its corners.
  Node* turned = Node::Create("turned", root);
  auto* r = turned->AddComponent<UIRect>();
  r->anchorMin = r->anchorMax = {0, 0};
  r->anchoredPosition = {85, 150};
  r->sizeDelta = {60, 12};
  turned->SetLocalRotation(35);
  turned->AddComponent<UIImage>()->SetTexture(b);
  engine.Frame(1.0 / 60);

  const Pair p = Both(200, 200);
  Save(p.ordered, "canvas_ordered");
  Save(p.batched, "canvas_batched");
  EXPECT_TRUE(p.batched.pixels == p.ordered.pixels) << "the batched picture differs from the hierarchy order's";
  EXPECT_GE(p.orderedCalls, 20u);
  EXPECT_LE(p.batchedCalls, 9u) << "of " << p.orderedCalls;
}

TEST_F(CanvasBatchingTest, TheFlightInterfaceDrawsAsBeforeInFewerCalls) {
  Node* root = InstantiateUILayout("Flight");
  ASSERT_NE(root, nullptr);
  // The menus open as well, over the controls.
  for (const char* open : {"Flight Canvas/Dropdown/Dropdown Menu", "Flight Canvas/Program Panel",
                           "Flight Canvas/Program Line", "Flight Canvas/Fuel Gauges/Fuel Label"})
    if (Node* n = root->Find(open)) n->SetActive(true);
  engine.Frame(1.0 / 60);
  for (auto [w, h] : {std::pair{720, 1280}, std::pair{1280, 720}}) {
    const Pair p = Both(w, h);
    Save(p.batched, "canvas_flight_" + std::to_string(w));
    EXPECT_TRUE(p.batched.pixels == p.ordered.pixels) << w << "x" << h;
    EXPECT_LT(p.batchedCalls * 2, p.orderedCalls) << w << "x" << h;
  }
}

}  // namespace
}  // namespace apsis::engine::testing
