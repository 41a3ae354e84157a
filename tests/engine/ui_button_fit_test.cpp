// A button whose hit area is its stretched rectangle.
#include <gtest/gtest.h>

#include "engine/engine.hpp"
#include "engine/node.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/ui_button.hpp"
#include "engine/ui/ui_rect.hpp"

namespace apsis::engine {
namespace {

// With anchors at 0 and 0.5 and no extra width, the rectangle takes half the canvas: 200 at width
// 400, 800 at 1600.
TEST(UIButtonFit, AFittedButtonIsHitExactlyOverItsRectangleAtAnyWidth) {
  Engine eng;
  Node* canvasNode = Node::Create("Canvas");
  auto* canvas = canvasNode->AddComponent<Canvas>();
  Node* b = Node::Create("Bar Button", canvasNode);
  auto* rect = b->AddComponent<UIRect>();
  rect->anchorMin = {0, 0};
  rect->anchorMax = {0.5f, 0};
  rect->pivot = {0.5f, 0};
  rect->sizeDelta = {0, 80};
  auto* button = b->AddComponent<UIButton>();
  button->fitRect = true;
  for (int width : {400, 1600}) {
    // The second pass lays out the same button again, so a hit area kept from the first width
    // would fail.
    canvas->Layout(width, 800);
    const Rect r = rect->PixelRect();
    // Probes lie 1 inside two opposite corners and 2 beyond the far edges.
    EXPECT_TRUE(button->Contains({r.x + 1, r.y + 1})) << width;
    EXPECT_TRUE(button->Contains({r.x + r.w - 1, r.y + r.h - 1})) << width;
    EXPECT_FALSE(button->Contains({r.x + r.w + 2, r.y + 1})) << width;
    EXPECT_FALSE(button->Contains({r.x + 1, r.y + r.h + 2})) << width;
    EXPECT_NEAR(r.w, width / 2.f, 1) << width;
  }
  b->SetActive(false);
  EXPECT_FALSE(button->Contains({1, 1}));
}

}  // namespace
}  // namespace apsis::engine
