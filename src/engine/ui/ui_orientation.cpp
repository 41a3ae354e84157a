/*
 * Fits one canvas to portrait and landscape windows. Awake and LateUpdate both call Apply, which
 * rewrites the canvas reference size and match each time but exchanges the placements in the
 * subtree only when the orientation differs from the one in effect. The new values show once the
 * canvas is laid out again.
 */
#include "engine/ui/ui_orientation.hpp"

#include <utility>

#include "engine/node.hpp"
#include "engine/render/screen.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/ui_rect.hpp"

namespace apsis::engine {
namespace {

struct Placement {
  Vec2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
};

Placement Of(const UIRect& r) { return {r.anchorMin, r.anchorMax, r.pivot, r.anchoredPosition, r.sizeDelta}; }
Placement Of(const UILandscapeRect& r) { return {r.anchorMin, r.anchorMax, r.pivot, r.anchoredPosition, r.sizeDelta}; }

template <typename To>
void Put(const Placement& p, To& r) {
  r.anchorMin = p.anchorMin;
  r.anchorMax = p.anchorMax;
  r.pivot = p.pivot;
  r.anchoredPosition = p.anchoredPosition;
  r.sizeDelta = p.sizeDelta;
}

// The landscape component holds the placement not in use, so switching swaps the two.
void Swap(Node& node) {
  auto* rect = node.GetComponent<UIRect>();
  auto* other = node.GetComponent<UILandscapeRect>();
  if (rect && other) {
    // Copied by value, since the next line overwrites the rectangle it came from.
    const Placement shown = Of(*rect);
    Put(Of(*other), *rect);
    Put(shown, *other);
  }
  for (size_t i = 0; i < node.childCount(); ++i) Swap(*node.child(i));
}

}  // namespace

void UIOrientation::Apply(int screenWidth, int screenHeight) {
  const bool landscape = IsLandscape(screenWidth, screenHeight);
  if (auto* canvas = node()->GetComponent<Canvas>()) {
    const Vec2 size = landscape ? Vec2{portraitSize.y, portraitSize.x} : portraitSize;
    canvas->referenceWidth = size.x;
    canvas->referenceHeight = size.y;
    // Scale by whichever side is tighter, so the whole reference area stays in the window.
    const bool wider = static_cast<float>(screenWidth) * size.y > static_cast<float>(screenHeight) * size.x;
    // For a 1000 x 2000 window and a 750 x 1334 area, 1334000 is not above 1500000, so width
    // decides: the scale is 1.33 and 1500 units of height are visible.
    canvas->matchWidthOrHeight = wider ? 1.f : 0.f;
  }
  if (applied_ && landscape == landscape_) return;
  // The UIRects start out holding the portrait placement, so a first call in portrait has nothing
  // to swap. Swapping twice restores the old state, so this must run once per change.
  if (applied_ || landscape) Swap(*node());
  applied_ = true;
  landscape_ = landscape;
}

void UIOrientation::Awake() { Apply(Screen::width(), Screen::height()); }

void UIOrientation::LateUpdate() { Apply(Screen::width(), Screen::height()); }

}  // namespace apsis::engine
