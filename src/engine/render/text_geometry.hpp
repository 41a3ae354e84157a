#pragma once
// Laying out and measuring text: lines split at "\n" ("\r" is ignored), aligned left, centre or
// right within the block, the block placed around its origin by an anchor.
#include <string>
#include <string_view>

#include "engine/math.hpp"
#include "engine/render/draw_list.hpp"

namespace apsis::engine {

class Font;

enum class TextAnchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft,
                        LowerCenter, LowerRight };
enum class TextAlignment { Left, Center, Right };

struct TextStyle {
  float size = 1;  // em height in local units
  TextAnchor anchor = TextAnchor::MiddleCenter;
  TextAlignment alignment = TextAlignment::Left;
  float lineSpacing = 1;
  Color color;
};

// Width and height of the text block in local units.
Vec2 MeasureText(Font& font, std::string_view utf8, const TextStyle& style);
// Appends the glyph quads to the open item of `list` (its texture must be the font's atlas);
// returns the block size like MeasureText.
Vec2 BuildText(DrawList& list, Font& font, std::string_view utf8, const TextStyle& style, const Mat4& toWorld);

// The text with line breaks added so no line is wider than maxWidth local units: at the last space
// that fits, or between characters where a line has none (Chinese, a long number).
std::string WrapText(Font& font, std::string_view utf8, const TextStyle& style, float maxWidth);

// Next code point of UTF-8 text at `pos` (advanced); malformed bytes read as U+FFFD.
char32_t NextCodePoint(std::string_view text, size_t* pos);

}  // namespace apsis::engine
