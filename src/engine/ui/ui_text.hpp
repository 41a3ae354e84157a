#pragma once
// Text inside its UI rectangle: fontSize is the em height in reference units, `alignment` says
// where in the rectangle the block sits (and how its lines align).
#include <string>

#include "engine/render/drawable.hpp"
#include "engine/render/text_geometry.hpp"

namespace apsis::engine {

class UIText : public Drawable {
 public:
  std::string text;
  float fontSize = 32;
  Color color;
  TextAnchor alignment = TextAnchor::MiddleCenter;
  float lineSpacing = 1;
  bool wrap = false;  // long lines break to fit the rectangle's width

  // The text as drawn: with wrap, broken into lines that fit the rectangle of the last layout.
  std::string Shown() const;

  // Size of the shown text block in reference units.
  Vec2 PreferredSize() const;
  void Draw(DrawList& list, const Mat4& toWorld) override;
};

}  // namespace apsis::engine
