#pragma once
// One layout for portrait and landscape windows. `UIOrientation` on a canvas keeps the whole
// reference area (referenceWidth × referenceHeight in portrait, the two swapped in landscape) inside
// the window at any size, and gives every element below it that carries a `UILandscapeRect` that
// placement while the window is wider than tall (the element's own UIRect is the portrait one).
#include "engine/component.hpp"
#include "engine/math.hpp"

namespace apsis::engine {

class UILandscapeRect : public Component {
 public:
  Vec2 anchorMin{0.5f, 0.5f};
  Vec2 anchorMax{0.5f, 0.5f};
  Vec2 pivot{0.5f, 0.5f};
  Vec2 anchoredPosition;
  Vec2 sizeDelta{100, 100};
};

class UIOrientation : public Behaviour {
 public:
  // The portrait reference area; landscape uses it turned.
  Vec2 portraitSize{750, 1334};

  static bool IsLandscape(int screenWidth, int screenHeight) { return screenWidth > screenHeight; }
  // Applies the placement for a screen of this size (also called each frame, before drawing).
  void Apply(int screenWidth, int screenHeight);
  bool landscape() const { return landscape_; }

  void Awake() override;
  void LateUpdate() override;

 private:
  bool applied_ = false;
  bool landscape_ = false;
};

}  // namespace apsis::engine
