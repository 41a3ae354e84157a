/*
 * Decodes UTF-8, measures and wraps text, and turns it into glyph quads. MeasureText and BuildText
 * share Layout, so the measured block and the drawn one agree. Layout walks the text twice: first
 * for the widest line, which the anchor and alignment depend on, then to hand each line's position
 * to a callback. Widths are summed in the font's raster pixels and scaled to local units
 * afterwards.
 */
#include "engine/render/text_geometry.hpp"

#include <algorithm>

#include "engine/render/font.hpp"

namespace apsis::engine {

// `*pos` must be inside the text, as the first byte is read unchecked. Each call moves it at least
// one byte on, which is what ends the callers' loops.
char32_t NextCodePoint(std::string_view s, size_t* pos) {
  const auto byte = [&](size_t i) { return static_cast<unsigned char>(s[i]); };
  size_t i = *pos;
  const unsigned char c = byte(i);
  int extra = 0;
  char32_t cp = 0;
  if (c < 0x80) {
    *pos = i + 1;
    return c;
  } else if ((c & 0xE0) == 0xC0) {
    extra = 1;
    cp = c & 0x1F;
  } else if ((c & 0xF0) == 0xE0) {
    extra = 2;
    cp = c & 0x0F;
  } else if ((c & 0xF8) == 0xF0) {
    extra = 3;
    cp = c & 0x07;
  } else {
    *pos = i + 1;
    return 0xFFFD;
  }
  // A sequence cut off by the end of the text consumes the rest as one U+FFFD.
  if (i + extra >= s.size()) {
    *pos = s.size();
    return 0xFFFD;
  }
  for (int k = 1; k <= extra; ++k) {
    const unsigned char cc = byte(i + k);
    // Stops at the offending byte, not after it, so a valid character there is still read by the
    // next call.
    if ((cc & 0xC0) != 0x80) {
      *pos = i + k;
      return 0xFFFD;
    }
    // Each continuation byte adds six bits: E4 B8 AD goes 0x4, 0x138, 0x4E2D.
    cp = (cp << 6) | (cc & 0x3F);
  }
  *pos = i + 1 + extra;
  return cp;
}

namespace {

// Width in raster pixels of the line starting at `pos`; `pos` moves past its line break.
float LineWidth(Font& font, std::string_view text, size_t* pos) {
  float w = 0;
  while (*pos < text.size()) {
    const char32_t c = NextCodePoint(text, pos);
    if (c == U'\n') break;
    if (c == U'\r') continue;
    w += font.GetGlyph(c).advance;
  }
  return w;
}

template <typename PerLine>
Vec2 Layout(Font& font, std::string_view text, const TextStyle& style, PerLine&& perLine) {
  const float scale = style.size / font.pixelSize();
  float maxWidth = 0;
  // Counting breaks means a trailing "\n" adds an empty line that still takes height, and empty
  // text is one line high.
  const int lines = 1 + static_cast<int>(std::count(text.begin(), text.end(), '\n'));
  for (size_t pos = 0; pos < text.size();) maxWidth = std::max(maxWidth, LineWidth(font, text, &pos));
  const float lineStep = font.lineHeight() * style.lineSpacing * scale;
  // Line spacing stretches only the steps between lines: three lines of height 1 at spacing 1.5
  // give 1 + 2 x 1.5 = 4.
  const Vec2 size{maxWidth * scale, font.lineHeight() * scale + lineStep * static_cast<float>(lines - 1)};
  // Relies on the order of TextAnchor: the remainder by 3 is the column, the quotient the row.
  // MiddleRight is 5, so column 2 and row 1: left is -size.x and top is half the height.
  const int a = static_cast<int>(style.anchor);
  const float left = (a % 3 == 0) ? 0 : (a % 3 == 1) ? -size.x * 0.5f : -size.x;
  const float top = (a / 3 == 0) ? 0 : (a / 3 == 1) ? size.y * 0.5f : size.y;
  size_t pos = 0;
  for (int line = 0; line < lines; ++line) {
    size_t start = pos;
    const float w = LineWidth(font, text, &pos) * scale;
    const float x = style.alignment == TextAlignment::Left     ? left
                    : style.alignment == TextAlignment::Center ? left + (size.x - w) * 0.5f
                                                               : left + size.x - w;
    // The slice still holds its line break, which the callback has to skip. Y points up, so later
    // lines get a smaller top.
    perLine(text.substr(start, pos - start), x, top - lineStep * static_cast<float>(line), scale);
  }
  return size;
}

}  // namespace

Vec2 MeasureText(Font& font, std::string_view text, const TextStyle& style) {
  return Layout(font, text, style, [](std::string_view, float, float, float) {});
}

std::string WrapText(Font& font, std::string_view text, const TextStyle& style, float maxWidth) {
  // Converting the limit once lets the glyph advances be compared with it unscaled.
  const float limit = maxWidth * font.pixelSize() / style.size;  // in raster pixels
  std::string out;
  size_t lineStart = 0;           // in `out`
  size_t lastSpace = std::string::npos;  // in `out`, on the current line
  float width = 0, widthAtSpace = 0;
  for (size_t pos = 0; pos < text.size();) {
    const size_t start = pos;
    const char32_t c = NextCodePoint(text, &pos);
    if (c == U'\n') {
      out += '\n';
      lineStart = out.size();
      lastSpace = std::string::npos;
      width = 0;
      continue;
    }
    if (c == U'\r') continue;
    const float advance = font.GetGlyph(c).advance;
    // A space never causes a break and may hang over the limit. The first character of a line
    // always stays, so a limit narrower than one glyph yields one character per line, not endless
    // empty ones.
    if (c != U' ' && width + advance > limit && out.size() > lineStart) {
      if (lastSpace != std::string::npos) {  // the word moves down, the space becomes the break
        out[lastSpace] = '\n';
        lineStart = lastSpace + 1;
        // What follows the space is already on the new line. With advances of 10 and a limit of
        // 50, "abc def" breaks at "e": width 50 minus 40 at the space leaves 10 for the "d".
        width -= widthAtSpace;
      } else {
        out += '\n';
        lineStart = out.size();
        width = 0;
      }
      lastSpace = std::string::npos;
    }
    if (c == U' ') {
      lastSpace = out.size();
      widthAtSpace = width + advance;
    }
    out.append(text.substr(start, pos - start));
    width += advance;
  }
  return out;
}

Vec2 BuildText(DrawList& list, Font& font, std::string_view text, const TextStyle& style, const Mat4& toWorld) {
  const uint32_t color = style.color.Packed();
  return Layout(font, text, style, [&](std::string_view line, float x, float top, float scale) {
    for (size_t pos = 0; pos < line.size();) {
      const char32_t c = NextCodePoint(line, &pos);
      if (c == U'\n' || c == U'\r') continue;
      const Glyph& g = font.GetGlyph(c);
      // Glyphs with nothing to draw still move the pen below.
      if (g.visible) {
        const float y1 = top - g.top * scale, y0 = y1 - g.height * scale;
        const float x0 = x, x1 = x + g.width * scale;
        Vertex v[4];
        const float xs[4] = {x0, x1, x0, x1}, ys[4] = {y0, y0, y1, y1};
        const float us[4] = {g.u0, g.u1, g.u0, g.u1}, vs[4] = {g.v0, g.v0, g.v1, g.v1};
        for (int i = 0; i < 4; ++i) {
          v[i].position = toWorld.TransformPoint({xs[i], ys[i], 0});
          v[i].color = color;
          v[i].uv0 = {us[i], vs[i], 0};
        }
        list.AddQuad(v[0], v[1], v[2], v[3]);
      }
      x += g.advance * scale;
    }
  });
}

}  // namespace apsis::engine
