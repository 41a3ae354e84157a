#pragma once
// The root of a screen-space UI: lays out its subtree in reference units and scales it to pixels.
// The scale follows the screen width (referenceWidth units across) or, with matchWidthOrHeight 1,
// the height, or a blend between them, so layouts fit any window aspect. Node positions below a
// canvas are then in pixels (y up from the bottom left) in world space.
#include "engine/component.hpp"
#include "engine/math.hpp"

namespace apsis::engine {

class Canvas : public Component {
 public:
  float referenceWidth = 750;
  float referenceHeight = 1334;
  float matchWidthOrHeight = 0;
  int sortingOrder = 0;

  // Pixels per reference unit for a screen of this size.
  float ScaleFor(int screenWidth, int screenHeight) const;
  float scaleFactor() const { return scale_; }
  // Size of the canvas in reference units after the last layout.
  Vec2 size() const { return size_; }
  // Places the canvas over the screen and lays out every UI rectangle below it.
  void Layout(int screenWidth, int screenHeight);

 private:
  float scale_ = 1;
  Vec2 size_{750, 1334};
};

}  // namespace apsis::engine
