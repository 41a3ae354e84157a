/*
 * Folds a list of doubles into one 64-bit hash, rounding each value first so that tiny differences
 * usually vanish, and returns it as hex text.
 */
#include "support/state_hash.hpp"

#include <cmath>
#include <cstdio>

namespace apsis::testing {

std::string StateHash(std::span<const double> values, int fractionBits) {
  uint64_t hash = 14695981039346656037ull;
  // Takes the low byte first by shifting, so the result does not depend on the machine's byte
  // order.
  auto mix = [&hash](uint64_t word) {
    for (int i = 0; i < 8; ++i) {
      hash ^= (word >> (8 * i)) & 0xff;
      hash *= 1099511628211ull;
    }
  };
  for (double v : values) {
    if (std::isnan(v)) {
      mix(0x7ff8000000000000ull);
    } else if (std::isinf(v)) {
      mix(v > 0 ? 0x7ff0000000000000ull : 0xfff0000000000000ull);
    } else {
      // With 16 fraction bits 1.5 becomes 98304. Negative zero turns into integer 0 and hashes
      // like zero.
      const double scaled = std::round(std::ldexp(v, fractionBits));
      // Beyond 2^62 the rounding no longer matters and the conversion would not fit.
      mix(std::fabs(scaled) < 0x1p62 ? static_cast<uint64_t>(static_cast<int64_t>(scaled))
                                     : static_cast<uint64_t>(std::signbit(v) ? 1 : 2));
    }
  }
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
  return text;
}

}  // namespace apsis::testing
