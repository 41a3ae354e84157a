// Text blocks sit around their origin by anchor and align their lines inside the block; broken
// UTF-8 never runs past the end.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "engine/render/font.hpp"
#include "engine/render/text_geometry.hpp"

namespace apsis::engine {
namespace {

struct Box {
  float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
};
Box Extent(const DrawList& list, size_t first = 0) {
  Box b;
  const auto& v = list.vertices();
  for (size_t i = first; i < v.size(); ++i) {
    b.x0 = std::min(b.x0, v[i].position.x);
    b.x1 = std::max(b.x1, v[i].position.x);
    b.y0 = std::min(b.y0, v[i].position.y);
    b.y1 = std::max(b.y1, v[i].position.y);
  }
  return b;
}

TEST(TextLayout, AnchorsPlaceTheBlockAndAlignmentPlacesTheLines) {
  Font* font = Font::Default();
  ASSERT_NE(font, nullptr);
  const std::string text = "Wide first line\nshort";
  struct Case {
    TextAnchor anchor;
    float fx, fy;  // expected block corner: fraction of the size left of / below the origin
  } cases[] = {{TextAnchor::UpperLeft, 0, 1}, {TextAnchor::MiddleCenter, 0.5f, 0.5f}, {TextAnchor::LowerRight, 1, 0}};
  for (const Case& c : cases) {
    TextStyle style;
    style.size = 2;
    style.anchor = c.anchor;
    DrawList list;
    list.Begin({});
    const Vec2 size = BuildText(list, *font, text, style, Mat4{});
    list.End();
    const Box b = Extent(list);
    // Glyph cells fill the block's width exactly and lie within its height.
    EXPECT_NEAR(b.x0, -c.fx * size.x, 0.15f) << static_cast<int>(c.anchor);
    EXPECT_NEAR(b.x1, (1 - c.fx) * size.x, 0.35f);
    EXPECT_GE(b.y0, -c.fy * size.y - 0.05f);
    EXPECT_LE(b.y1, (1 - c.fy) * size.y + 0.05f);
  }
  // Right alignment: the short second line ends where the long first line ends.
  TextStyle right;
  right.size = 2;
  right.anchor = TextAnchor::UpperLeft;
  right.alignment = TextAlignment::Right;
  DrawList list;
  list.Begin({});
  BuildText(list, *font, "Wide first line", right, Mat4{});
  const size_t firstLine = list.vertices().size();
  list.End();
  DrawList both;
  both.Begin({});
  const Vec2 size = BuildText(both, *font, "Wide first line\nshort", right, Mat4{});
  both.End();
  const Box second = Extent(both, firstLine);
  EXPECT_NEAR(second.x1, size.x, 0.35f);
  EXPECT_GT(second.x0, size.x * 0.4f);
  EXPECT_GT(size.y, 2 * 2.0f) << "two lines of an em each, plus spacing";
}

TEST(TextLayout, BrokenUtf8DecodesToReplacementsWithinBounds) {
  const std::string bad = std::string("a\xE7\x81") + "\xFF" + "\xC3";  // cut sequence, stray byte, cut at end
  std::vector<char32_t> out;
  for (size_t pos = 0; pos < bad.size();) {
    const size_t before = pos;
    out.push_back(NextCodePoint(bad, &pos));
    ASSERT_GT(pos, before);
    ASSERT_LE(pos, bad.size());
  }
  EXPECT_EQ(out.front(), U'a');
  EXPECT_EQ(std::count(out.begin(), out.end(), char32_t{0xFFFD}), static_cast<long>(out.size()) - 1);
  size_t pos = 0;
  EXPECT_EQ(NextCodePoint("\xE7\x81\xAB", &pos), U'\u706B');  // 火
  EXPECT_EQ(pos, 3u);
  Font* font = Font::Default();
  ASSERT_NE(font, nullptr);
  EXPECT_GT(MeasureText(*font, bad, TextStyle{}).x, 0);
}

// Wrapping breaks at the last space that fits, between characters where a line has no space,
// keeps the text's own breaks, and leaves no line wider than the limit.
TEST(TextLayout, WrapBreaksAtSpacesElseBetweenCharacters) {
  Font* font = Font::Default();
  ASSERT_NE(font, nullptr);
  TextStyle style;
  style.size = 2;
  const auto width = [&](const char* s) { return MeasureText(*font, s, style).x + 0.01f; };
  struct Case {
    const char* text;
    float limit;
    const char* wrapped;
  } cases[] = {
      {"one two three", width("one two"), "one two\nthree"},
      {"一二三四五", width("一二三"), "一二三\n四五"},
      {"abcdefgh", width("abc"), "abc\ndef\ngh"},
      {"a\nbb cc", 1e6f, "a\nbb cc"},
      {"fits", width("fits"), "fits"},
  };
  for (const Case& c : cases) EXPECT_EQ(WrapText(*font, c.text, style, c.limit), c.wrapped) << c.text;

  const std::string long_text = "18010 s  in the moon's sphere of influence: periapsis -74894 m, 进入月球引力范围";
  const float limit = width("in the moon's");
  const std::string wrapped = WrapText(*font, long_text, style, limit);
  for (size_t start = 0; start <= wrapped.size();) {
    const size_t end = std::min(wrapped.find('\n', start), wrapped.size());
    EXPECT_LE(MeasureText(*font, wrapped.substr(start, end - start), style).x, limit) << wrapped;
    start = end + 1;
  }
  // Nothing is lost: the breaks only take the place of spaces or come between characters.
  const auto without = [](std::string s, const char* drop) {
    s.erase(std::remove_if(s.begin(), s.end(), [&](char ch) { return std::strchr(drop, ch) != nullptr; }), s.end());
    return s;
  };
  EXPECT_EQ(without(wrapped, " \n"), without(long_text, " "));
}

}  // namespace
}  // namespace apsis::engine
