#pragma once
// Numbers as text the same in every locale and on every toolchain: what std::to_chars and
// std::from_chars give, with a fallback where the standard library lacks their floating-point
// forms (the libc++ of emscripten 3.1.6).
#include <cstddef>
#include <string>
#include <string_view>

namespace apsis::engine {

// The shortest text that reads back as exactly `value`, in the plain or the exponent form,
// whichever is shorter ("0.1", "1e+20", "123456792", "1e-05"); "inf", "-inf", "nan".
std::string NumberText(float value);
std::string NumberText(double value);
// The same, never in the exponent form ("0.00001", "100000000000000000000").
std::string PlainNumberText(double value);

// Reads the number `text` starts with: an optional "-", digits with an optional "." and exponent,
// or "inf", "infinity", "nan" (any case). No blanks, "+" or "0x" first. Gives the count of
// characters read, or 0 when there is no number or it does not fit the type (`out` is then left
// as it was): "1e39" does not fit a float, "1e-46" would round to zero.
std::size_t ReadNumberStart(std::string_view text, float& out);
std::size_t ReadNumberStart(std::string_view text, double& out);
// The whole of `text` is one such number.
bool ReadNumber(std::string_view text, float& out);
bool ReadNumber(std::string_view text, double& out);

namespace number_text_fallback {
// The forms above without std::to_chars / std::from_chars, from printf and strtod under the "C"
// locale; in every build so that tests compare them with the standard library's.
std::string NumberText(float value);
std::string NumberText(double value);
std::string PlainNumberText(double value);
std::size_t ReadNumberStart(std::string_view text, float& out);
std::size_t ReadNumberStart(std::string_view text, double& out);
}  // namespace number_text_fallback

}  // namespace apsis::engine
