#pragma once
// Text on a node (world-space labels): one em is fontSize x characterSize x 0.1 local units.
// English, Chinese and the arrow glyphs come from the default font.
#include <string>

#include "engine/render/drawable.hpp"
#include "engine/render/text_geometry.hpp"

namespace apsis::engine {

class TextRenderer : public Drawable {
 public:
  std::string text;
  int fontSize = 13;
  float characterSize = 1;
  TextAnchor anchor = TextAnchor::MiddleCenter;
  TextAlignment alignment = TextAlignment::Center;
  float lineSpacing = 1;
  Color color;

  // Size of the laid-out text in local units, and in world units (times the node's scale).
  Vec2 LocalSize() const;
  Vec2 WorldSize() const;
  TextStyle Style() const;

  void Draw(DrawList& list, const Mat4& toWorld) override;
};

}  // namespace apsis::engine
