/*
 * Measures and draws a node's text with the default font, sending both through Style() so that the
 * reported size matches the drawn one.
 */
#include "engine/render/text_renderer.hpp"

#include <cmath>

#include "engine/node.hpp"
#include "engine/render/font.hpp"

namespace apsis::engine {

TextStyle TextRenderer::Style() const {
  TextStyle s;
  // Font size 13 with character size 1 gives an em of 1.3 local units.
  s.size = static_cast<float>(fontSize) * characterSize * 0.1f;
  s.anchor = anchor;
  s.alignment = alignment;
  s.lineSpacing = lineSpacing;
  s.color = color;
  return s;
}

Vec2 TextRenderer::LocalSize() const {
  Font* font = Font::Default();
  if (!font || text.empty()) return {};
  return MeasureText(*font, text, Style());
}

Vec2 TextRenderer::WorldSize() const {
  const Vec2 local = LocalSize();
  if (!node()) return local;
  // Absolute scale keeps the size positive on a mirrored node.
  const Vec3 s = node()->lossyScale();
  return {local.x * std::fabs(s.x), local.y * std::fabs(s.y)};
}

void TextRenderer::Draw(DrawList& list, const Mat4& toWorld) {
  Font* font = Font::Default();
  if (!font || text.empty() || color.a <= 0) return;
  // Must come before BuildText, which adds its quads to the open item.
  BeginItem(list, font->atlas().get(), toWorld.At(2, 3), nullptr, true);  // one colour per glyph quad
  BuildText(list, *font, text, Style(), toWorld);
}

}  // namespace apsis::engine
