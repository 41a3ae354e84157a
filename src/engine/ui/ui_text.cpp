/*
 * Turns a node's text into glyph quads placed inside its UI rectangle. Measuring and drawing share
 * one style and one wrapped string, so the measured block matches the drawn one. The wrap width is
 * the rectangle's size from its last layout, so a layout has to come first.
 */
#include "engine/ui/ui_text.hpp"

#include "engine/node.hpp"
#include "engine/render/font.hpp"
#include "engine/ui/ui_rect.hpp"

namespace apsis::engine {

namespace {
TextStyle StyleOf(const UIText& t) {
  TextStyle s;
  s.size = t.fontSize;
  s.anchor = t.alignment;
  const int a = static_cast<int>(t.alignment) % 3;
  s.alignment = a == 0 ? TextAlignment::Left : a == 1 ? TextAlignment::Center : TextAlignment::Right;
  s.lineSpacing = t.lineSpacing;
  s.color = t.color;
  return s;
}
}  // namespace

std::string UIText::Shown() const {
  Font* font = Font::Default();
  const UIRect* r = node() ? node()->GetComponent<UIRect>() : nullptr;
  // Without a positive width there is nothing to fit lines to, so the text stays unbroken.
  if (!wrap || !font || !r || r->size().x <= 0) return text;
  return WrapText(*font, text, StyleOf(*this), r->size().x);
}

Vec2 UIText::PreferredSize() const {
  Font* font = Font::Default();
  return font && !text.empty() ? MeasureText(*font, Shown(), StyleOf(*this)) : Vec2{};
}

void UIText::Draw(DrawList& list, const Mat4& toWorld) {
  Font* font = Font::Default();
  if (!font || text.empty() || color.a <= 0) return;
  const UIRect* r = node() ? node()->GetComponent<UIRect>() : nullptr;
  Vec2 at{0, 0};
  if (r) {
    // The anchor point of the block on the rectangle: left/centre/right, top/middle/bottom.
    const Rect rect = r->localRect();
    // Columns are the remainder by 3, rows the quotient, counted from the top: value 5 in a 100 by
    // 100 rectangle with a centred pivot gives (50, 0).
    const int a = static_cast<int>(alignment);
    at.x = rect.x + rect.w * 0.5f * static_cast<float>(a % 3);
    at.y = rect.y + rect.h * (1.0f - 0.5f * static_cast<float>(a / 3));
  }
  BeginItem(list, font->atlas().get(), 0, nullptr, true);  // one colour per glyph quad
  BuildText(list, *font, Shown(), StyleOf(*this), toWorld * Mat4::Trs({at.x, at.y, 0}, 0, {1, 1, 1}));
}

}  // namespace apsis::engine
