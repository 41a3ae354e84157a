/*
 * Turns floating-point numbers into text and back without regard to the user's locale. The public
 * functions use std::to_chars and std::from_chars where the feature macro reports them, and
 * otherwise forward to the fallback, which is compiled either way. To write, the fallback sets
 * zero, infinities and NaN apart, searches for the fewest digits that read back as the same value,
 * and picks between the plain and exponent layouts. To read, it scans the accepted grammar itself
 * and hands just the matched characters to strtof or strtod.
 */
#include "engine/number_text.hpp"

#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <type_traits>
#include <locale.h>
#include <version>

namespace apsis::engine {

namespace number_text_fallback {
namespace {

// printf and strtod read the decimal point from the locale; this thread uses the "C" one while
// the object lives, whatever the player's.
class CLocale {
 public:
  // uselocale switches the calling thread alone and returns its former locale, which the
  // destructor puts back. Copies are deleted because each would restore it again.
  CLocale() : previous_(uselocale(Locale())) {}
  ~CLocale() { uselocale(previous_); }
  CLocale(const CLocale&) = delete;
  CLocale& operator=(const CLocale&) = delete;

 private:
  static locale_t Locale() {
    // Created once, on first use, and kept for the life of the program.
    static const locale_t c = newlocale(LC_ALL_MASK, "C", locale_t{});
    return c;
  }
  locale_t previous_;
};

template <class T>
T Parse(const char* text) {
  // Floats go through strtof, since reading a double and narrowing it would round twice.
  if constexpr (std::is_same_v<T, float>) {
    return std::strtof(text, nullptr);
  } else {
    return std::strtod(text, nullptr);
  }
}

// value = digits × 10^(exponent - count + 1): the digits as d.ddd × 10^exponent.
struct Decimal {
  // 12.5 is digits 125, count 3, exponent 1: 125 × 10^(1 - 3 + 1).
  std::uint64_t digits = 0;
  int count = 0;
  int exponent = 0;
};

template <class T>
bool ReadsBackAs(const Decimal& d, T value) {
  char text[48];
  // Writing the digits as an integer needs no decimal point: 12.5 becomes "125e-1".
  std::snprintf(text, sizeof text, "%llue%d", static_cast<unsigned long long>(d.digits), d.exponent - d.count + 1);
  return Parse<T>(text) == value;
}

// The fewest digits that read back as `value` (finite, above zero), the nearest of them to it.
template <class T>
Decimal Shortest(T value) {
  Decimal d;
  // Counts are tried from one upwards, so the first that reads back is the shortest: 0.1 ends at
  // count 1.
  for (int count = 1;; ++count) {
    char text[48];
    std::snprintf(text, sizeof text, "%.*e", count - 1, static_cast<double>(value));
    d = Decimal{0, count, 0};
    const char* p = text;
    // Collects the digits up to the 'e', passing over the point. Even 17 of them fit in 64 bits.
    for (; *p != 'e'; ++p)
      if (*p >= '0' && *p <= '9') d.digits = d.digits * 10 + static_cast<std::uint64_t>(*p - '0');
    d.exponent = std::atoi(p + 1);
    // max_digits10 digits always read back.
    if (count == std::numeric_limits<T>::max_digits10 || ReadsBackAs(d, value)) return d;
    // Just above a power of two the values that read back reach twice as far up as down: the
    // nearest text may fall short below while the next one up still reads back.
    Decimal up = d;
    ++up.digits;
    std::uint64_t limit = 1;
    for (int i = 0; i < count; ++i) limit *= 10;
    // A carry added a digit: 9.9 (digits 99, exponent 0) becomes 100, which is stored as 10 with
    // exponent 1.
    if (up.digits == limit) {
      up.digits /= 10;
      ++up.exponent;
    }
    // Trailing zeros go so that digits and count stay as short as the value allows: 10 with count
    // 2 becomes 1 with count 1, the exponent unchanged.
    while (up.count > 1 && up.digits % 10 == 0) {
      up.digits /= 10;
      --up.count;
    }
    if (ReadsBackAs(up, value)) return up;
  }
}

std::string ExponentForm(const Decimal& d) {
  const std::string digits = std::to_string(d.digits);
  std::string out(1, digits[0]);
  if (digits.size() > 1) out += "." + digits.substr(1);
  char exponent[16];
  // The sign is always written and the exponent has at least two digits, as in "1e-05".
  std::snprintf(exponent, sizeof exponent, "e%c%02d", d.exponent < 0 ? '-' : '+', std::abs(d.exponent));
  return out + exponent;
}

template <class T>
std::string PlainForm(const Decimal& d, T value) {
  const std::string digits = std::to_string(d.digits);
  // Digits 1 with exponent -5 get four zeros after the point: "0.00001".
  if (d.exponent < 0) return "0." + std::string(static_cast<std::size_t>(-d.exponent - 1), '0') + digits;
  if (d.exponent < d.count - 1) {
    // Digits 125 with exponent 1 are split after two digits: "12.5".
    const auto point = static_cast<std::size_t>(d.exponent) + 1;
    return digits.substr(0, point) + "." + digits.substr(point);
  }
  // A whole number is written out exactly, as printf("%.0f") has it, not with the shortest digits
  // padded with zeros.
  char text[400];  // the biggest double has 309 digits
  std::snprintf(text, sizeof text, "%.0f", static_cast<double>(value));
  return text;
}

// Zero, the infinities and NaN, with their signs.
template <class T>
std::string Special(T value) {
  const char* sign = std::signbit(value) ? "-" : "";
  if (std::isnan(value)) return sign + std::string("nan");
  if (std::isinf(value)) return sign + std::string("inf");
  return sign + std::string("0");
}

template <class T>
std::string Text(T value, bool plainOnly) {
  // Shortest needs a finite value above zero, so these cases leave first and the sign is put back
  // at the end.
  if (!std::isfinite(value) || value == 0) return Special(value);
  const CLocale locale;
  const T magnitude = std::fabs(value);
  const Decimal d = Shortest(magnitude);
  std::string text = PlainForm(d, magnitude);
  if (!plainOnly) {
    std::string exponent = ExponentForm(d);
    // A tie keeps the plain form: 10000 stays as it is beside "1e+04", while 100000 becomes
    // "1e+05".
    if (exponent.size() < text.size()) text = std::move(exponent);
  }
  return std::signbit(value) ? "-" + text : text;
}

bool StartsWithWord(std::string_view text, std::string_view word) {
  if (text.size() < word.size()) return false;
  for (std::size_t i = 0; i < word.size(); ++i) {
    const char c = text[i];
    // Folds ASCII capitals by hand, independent of the locale; word must be given in lower case.
    if ((c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c) != word[i]) return false;
  }
  return true;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsNanChar(char c) { return IsDigit(c) || c == '_' || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

template <class T>
std::size_t ReadStart(std::string_view text, T& out) {
  std::size_t i = 0;
  if (i < text.size() && text[i] == '-') ++i;
  const std::string_view rest = text.substr(i);
  bool word = true;   // inf or nan: never out of range
  bool nonzero = false;
  // The longer word is tested first, or "infinity" would stop after three characters.
  if (StartsWithWord(rest, "infinity")) {
    i += 8;
  } else if (StartsWithWord(rest, "inf")) {
    i += 3;
  } else if (StartsWithWord(rest, "nan")) {
    i += 3;
    if (i < text.size() && text[i] == '(') {
      std::size_t j = i + 1;
      while (j < text.size() && IsNanChar(text[j])) ++j;
      // The bracketed part counts only when it is closed: "nan(1)" reads six characters, "nan(1"
      // three.
      if (j < text.size() && text[j] == ')') i = j + 1;
    }
  } else {
    word = false;
    std::size_t digits = 0;
    // nonzero remembers whether the digits before the exponent hold anything but zeros, to tell a
    // true zero from one made by rounding.
    for (; i < text.size() && IsDigit(text[i]); ++i, ++digits) nonzero |= text[i] != '0';
    if (i < text.size() && text[i] == '.') {
      ++i;
      for (; i < text.size() && IsDigit(text[i]); ++i, ++digits) nonzero |= text[i] != '0';
    }
    // One digit on either side of the point is enough: ".5" and "5." are read, "-" and "." are
    // not.
    if (digits == 0) return 0;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
      std::size_t j = i + 1;
      if (j < text.size() && (text[j] == '+' || text[j] == '-')) ++j;
      // The exponent is taken only if it has a digit: "2e+5" reads four characters, "2e+" just the
      // "2".
      if (j < text.size() && IsDigit(text[j])) {
        while (j < text.size() && IsDigit(text[j])) ++j;
        i = j;
      }
    }
  }
  // The copy ends in a null for strtod and keeps it from reading further than the scan: "0x10"
  // gives "0" and one character, not a hexadecimal number.
  const std::string number(text.substr(0, i));
  T value;
  {
    const CLocale locale;
    value = Parse<T>(number.c_str());
  }
  // Infinity from digits means the number was too large, and zero from nonzero digits too small.
  // "0e5" is still a valid zero.
  if (!word && (std::isinf(value) || (value == 0 && nonzero))) return 0;
  out = value;
  return i;
}

}  // namespace

std::string NumberText(float value) { return Text(value, false); }
std::string NumberText(double value) { return Text(value, false); }
std::string PlainNumberText(double value) { return Text(value, true); }
std::size_t ReadNumberStart(std::string_view text, float& out) { return ReadStart(text, out); }
std::size_t ReadNumberStart(std::string_view text, double& out) { return ReadStart(text, out); }

}  // namespace number_text_fallback

#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L

namespace {

template <class T, class... Format>
std::string StandardText(T value, Format... format) {
  char text[400];  // the longest plain double: "0.", 323 zeros and a 5 (4.9e-324)
  const auto end = std::to_chars(text, text + sizeof text, value, format...).ptr;
  return std::string(text, end);
}

template <class T>
std::size_t StandardReadStart(std::string_view text, T& out) {
  T value{};
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars reports both a missing number and one out of range as an error; out is written
  // after this test alone.
  if (error != std::errc()) return 0;
  out = value;
  return static_cast<std::size_t>(end - text.data());
}

}  // namespace

std::string NumberText(float value) { return StandardText(value); }
std::string NumberText(double value) { return StandardText(value); }
std::string PlainNumberText(double value) { return StandardText(value, std::chars_format::fixed); }
std::size_t ReadNumberStart(std::string_view text, float& out) { return StandardReadStart(text, out); }
std::size_t ReadNumberStart(std::string_view text, double& out) { return StandardReadStart(text, out); }

#else

std::string NumberText(float value) { return number_text_fallback::NumberText(value); }
std::string NumberText(double value) { return number_text_fallback::NumberText(value); }
std::string PlainNumberText(double value) { return number_text_fallback::PlainNumberText(value); }
std::size_t ReadNumberStart(std::string_view text, float& out) {
  return number_text_fallback::ReadNumberStart(text, out);
}
std::size_t ReadNumberStart(std::string_view text, double& out) {
  return number_text_fallback::ReadNumberStart(text, out);
}

#endif

bool ReadNumber(std::string_view text, float& out) {
  float value = out;
  // An empty text reads 0 characters, equal to its size, so it needs its own test. The local value
  // protects out: "12abc" stores 12 there but reads 2 of 5 characters, and the call fails.
  if (text.empty() || ReadNumberStart(text, value) != text.size()) return false;
  out = value;
  return true;
}

bool ReadNumber(std::string_view text, double& out) {
  double value = out;
  if (text.empty() || ReadNumberStart(text, value) != text.size()) return false;
  out = value;
  return true;
}

}  // namespace apsis::engine
