/*
 * Checks that floats and doubles are written as the shortest text that reads back to the same
 * value, and that reading takes just the number at the start of a text. The table cases go through
 * both the main functions and number_text_fallback, so the two must agree. Where the standard
 * library offers to_chars, a last test also compares the fallback with it over thousands of
 * generated values.
 */
#include "engine/number_text.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <version>

#include "engine/json.hpp"
#include "support/comma_locale.hpp"

namespace apsis::engine {
namespace {

namespace fallback = number_text_fallback;

// The bits, so that -0 and 0 differ.
std::uint32_t Bits(float v) {
  std::uint32_t bits;
  // Copying the bytes is the defined way to see a float's representation; reading it through a
  // cast pointer is not.
  std::memcpy(&bits, &v, sizeof bits);
  return bits;
}
std::uint64_t Bits(double v) {
  std::uint64_t bits;
  std::memcpy(&bits, &v, sizeof bits);
  return bits;
}

struct FloatCase {
  float value;
  const char* text;
};
struct DoubleCase {
  double value;
  const char* text;
  // The text without an exponent, or null where it would run to hundreds of characters and is not
  // compared.
  const char* plain;
};

// The shorter of the plain and exponent forms is expected, and the plain one on a tie: 1e-04 beats
// 0.0001 by one character, while 0.001 and 1e-03 are equally long and stay 0.001.
constexpr FloatCase kFloats[] = {
    {0.0f, "0"},
    {-0.0f, "-0"},
    {0.1f, "0.1"},
    {0.65f, "0.65"},
    {-2.5e-05f, "-2.5e-05"},
    {1e-4f, "1e-04"},
    {0.001f, "0.001"},
    {1e-45f, "1e-45"},  // the smallest denormal
    {1e-40f, "1e-40"},
    {1.17549435e-38f, "1.1754944e-38"},  // the smallest normal
    {3.4028235e38f, "3.4028235e+38"},
    {1e20f, "1e+20"},
    {1e7f, "1e+07"},
    {16777216.0f, "16777216"},
    {16777217.0f, "16777216"},
    {123456789.0f, "123456792"},  // a whole number is written exactly, not 123456790
    {0.3f, "0.3"},
    {2.0f / 3.0f, "0.6666667"},
    {std::numeric_limits<float>::infinity(), "inf"},
    {-std::numeric_limits<float>::infinity(), "-inf"},
};

// In plain form a large whole number shows the exact value the double holds: 1e23 is stored as
// 99999999999999991611392, though 1e+23 is enough to read it back.
constexpr DoubleCase kDoubles[] = {
    {0.0, "0", "0"},
    {-0.0, "-0", "-0"},
    {0.1, "0.1", "0.1"},
    {1e-5, "1e-05", "0.00001"},
    {1e39, "1e+39", "999999999999999939709166371603178586112"},
    {1e21, "1e+21", "1000000000000000000000"},
    {123456789012345678.0, "123456789012345680", "123456789012345680"},
    {9007199254740993.0, "9007199254740992", "9007199254740992"},
    {4.9e-324, "5e-324", nullptr},
    {2.2250738585072014e-308, "2.2250738585072014e-308", nullptr},
    {1.7976931348623157e308, "1.7976931348623157e+308", nullptr},
    {1e23, "1e+23", "99999999999999991611392"},
    {-1234.5, "-1234.5", "-1234.5"},
    {std::numeric_limits<double>::quiet_NaN(), "nan", "nan"},
};

TEST(NumberText, WritesTheShortestTextThatReadsBack) {
  for (const auto& c : kFloats) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(NumberText(c.value), c.text);
    EXPECT_EQ(fallback::NumberText(c.value), c.text);
    // Starts at a value absent from the table, so a read that reports success without storing
    // anything is noticed.
    float back = 42;
    ASSERT_TRUE(ReadNumber(NumberText(c.value), back));
    EXPECT_EQ(Bits(back), Bits(c.value));
  }
  for (const auto& c : kDoubles) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(NumberText(c.value), c.text);
    EXPECT_EQ(fallback::NumberText(c.value), c.text);
    if (c.plain) {
      EXPECT_EQ(PlainNumberText(c.value), c.plain);
      EXPECT_EQ(fallback::PlainNumberText(c.value), c.plain);
    }
    // NaN has many bit patterns and the text does not say which, so there is nothing to compare
    // after reading.
    if (std::isnan(c.value)) continue;
    double back = 42;
    ASSERT_TRUE(ReadNumber(NumberText(c.value), back));
    EXPECT_EQ(Bits(back), Bits(c.value));
    ASSERT_TRUE(ReadNumber(PlainNumberText(c.value), back));
    EXPECT_EQ(Bits(back), Bits(c.value));
  }
  // The smallest denormal needs a single digit, 5, in the 324th decimal place, hence 323 zeros
  // ahead of it.
  EXPECT_EQ(PlainNumberText(4.9e-324), "0." + std::string(323, '0') + "5");
}

TEST(NumberText, ReadsTheNumberAtTheStart) {
  struct Case {
    const char* text;
    std::size_t floatUsed;  // 0: refused, the value left as it was
    std::size_t doubleUsed;
    // Expected value for both types; the float check narrows it first.
    double value;
  };
  const double inf = std::numeric_limits<double>::infinity();
  const Case cases[] = {
      {"0.5", 3, 3, 0.5},
      {"-0", 2, 2, -0.0},
      {".5", 2, 2, 0.5},
      {"5.", 2, 2, 5},
      {"00012", 5, 5, 12},
      {"1.5e3x", 5, 5, 1500},
      {"2E-2", 4, 4, 0.02},
      {"1e", 1, 1, 1},  // an exponent without digits is not read
      {"1e+", 1, 1, 1},
      {"0x10", 1, 1, 0},
      {"1e39", 0, 4, 1e39},     // too big for a float
      {"1e-46", 0, 5, 1e-46},   // rounds to zero as a float
      {"1e-45", 5, 5, 1e-45},   // a float denormal
      {"1e-400", 0, 0, 0},
      {"1e400", 0, 0, 0},
      {"-INFINITY", 9, 9, -inf},
      {"inf", 3, 3, inf},
      {"+1", 0, 0, 0},
      {" 1", 0, 0, 0},
      {"-", 0, 0, 0},
      {".", 0, 0, 0},
      {"e5", 0, 0, 0},
      {"", 0, 0, 0},
      {"0,5", 1, 1, 0},  // a comma is never a decimal point
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    for (bool useFallback : {false, true}) {
      float f = 42;
      const std::size_t fUsed = useFallback ? fallback::ReadNumberStart(c.text, f) : ReadNumberStart(c.text, f);
      EXPECT_EQ(fUsed, c.floatUsed);
      if (c.floatUsed) {
        EXPECT_EQ(f, static_cast<float>(c.value));
        // -0 equals 0 in a plain comparison, so the sign is checked separately.
        EXPECT_EQ(std::signbit(f), std::signbit(c.value));
      } else {
        // A refused read must not touch its target, so the starting 42 is still there.
        EXPECT_EQ(f, 42);
      }
      double d = 42;
      const std::size_t dUsed = useFallback ? fallback::ReadNumberStart(c.text, d) : ReadNumberStart(c.text, d);
      EXPECT_EQ(dUsed, c.doubleUsed);
      EXPECT_EQ(d, c.doubleUsed ? c.value : 42);
    }
  }
  for (const char* nan : {"nan", "NaN", "nan(12_ab)", "-nan"}) {
    SCOPED_TRACE(nan);
    double d = 0;
    EXPECT_EQ(ReadNumberStart(nan, d), std::string_view(nan).size());
    EXPECT_TRUE(std::isnan(d));
    // The d = 0 inside the argument wipes the NaN left by the first read, so the next check sees
    // the fallback's own result.
    EXPECT_EQ(fallback::ReadNumberStart(nan, d = 0), std::string_view(nan).size());
    EXPECT_TRUE(std::isnan(d));
  }
  // A whole text or nothing; a failed read leaves the value alone.
  float f = 7;
  // ReadNumberStart would accept the first three characters; ReadNumber refuses because the
  // trailing space is left over.
  EXPECT_FALSE(ReadNumber("1.5 ", f));
  EXPECT_FALSE(ReadNumber("", f));
  EXPECT_EQ(f, 7);
  EXPECT_TRUE(ReadNumber("1.5", f));
  EXPECT_EQ(f, 1.5f);
  // A stored float that is not a number becomes 0 rather than an unreadable "NaN" in JSON.
  EXPECT_EQ(JsonFloat(std::numeric_limits<float>::quiet_NaN()), 0.0);
  // Gives the double 0.1 and not the widened float, which would be 0.10000000149011612.
  EXPECT_EQ(JsonFloat(0.1f), 0.1);
}

TEST(NumberText, SameInACommaLocale) {
  // Puts a comma locale in force for this scope. C functions such as strtod and printf would then
  // use "," for the decimal point, and the number functions must not follow.
  apsis::testing::CommaLocale locale;
  if (!locale.active) GTEST_SKIP() << "no de_DE locale on this machine";
  for (bool useFallback : {false, true}) {
    EXPECT_EQ(useFallback ? fallback::NumberText(0.65f) : NumberText(0.65f), "0.65");
    EXPECT_EQ(useFallback ? fallback::PlainNumberText(1e-5) : PlainNumberText(1e-5), "0.00001");
    double d = 0;
    EXPECT_EQ(useFallback ? fallback::ReadNumberStart("2.5", d) : ReadNumberStart("2.5", d), 3u);
    EXPECT_EQ(d, 2.5);
  }
}

#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L
// The fallback writes what the standard library writes, byte for byte, over random bit patterns
// and the whole numbers where the plain and the exponent forms compete.
TEST(NumberText, FallbackMatchesTheStandardLibrary) {
  // A fixed seed, so a failure comes back with the same values on the next run.
  std::mt19937_64 random(20261224);
  auto check = [](auto value) {
    if (std::isnan(value)) return;
    // Room for the longest plain double: a sign, "0." and some 324 decimals stay well below 400.
    char text[400];
    ASSERT_EQ(fallback::NumberText(value), std::string(text, std::to_chars(text, text + sizeof text, value).ptr))
        << value;
    // The plain form is compared for doubles only.
    if constexpr (std::is_same_v<decltype(value), double>) {
      ASSERT_EQ(fallback::PlainNumberText(value),
                std::string(text, std::to_chars(text, text + sizeof text, value, std::chars_format::fixed).ptr))
          << value;
    }
    decltype(value) back = 0;
    const std::string written = fallback::NumberText(value);
    ASSERT_EQ(fallback::ReadNumberStart(written, back), written.size());
    // Exact equality holds for infinities too, and NaN has already been turned away above.
    ASSERT_EQ(back, value);
  };
  for (int i = 0; i < 5000; ++i) {
    check(std::bit_cast<float>(static_cast<std::uint32_t>(random())));
    check(std::bit_cast<double>(random()));
    // Powers of two, where the values that read back reach further up than down.
    check(std::ldexp(1.0f, static_cast<int>(random() % 270) - 149));
    // Exponents from -1074 to 1023, the full range of a double.
    check(std::ldexp(1.0, static_cast<int>(random() % 2098) - 1074));
    check(static_cast<float>(random() % 100000000000000ull));
    // The random shift of 0 to 63 spreads the whole numbers over all bit lengths; without it
    // nearly all would be huge.
    check(static_cast<double>(random() >> (random() % 64)));
    check(static_cast<float>(random() % 100000) / 1000.0f);
  }
}
#endif

}  // namespace
}  // namespace apsis::engine
