/*
 * Spreads a 64-bit seed over four state words and derives floats and ranged integers from one
 * 32-bit draw each; an empty range returns min without drawing, so it does not advance the
 * sequence.
 */
#include "engine/random.hpp"

namespace apsis::engine {

namespace {
uint64_t SplitMix64(uint64_t& x) {
  uint64_t z = (x += 0x9e3779b97f4a7c15ull);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
  return z ^ (z >> 31);
}
uint32_t Rotl(uint32_t x, int k) { return (x << k) | (x >> (32 - k)); }
}  // namespace

void Random::Seed(uint64_t seed) {
  uint64_t x = seed;
  const uint64_t a = SplitMix64(x), b = SplitMix64(x);
  s_[0] = uint32_t(a);
  s_[1] = uint32_t(a >> 32);
  s_[2] = uint32_t(b);
  s_[3] = uint32_t(b >> 32);
  if ((s_[0] | s_[1] | s_[2] | s_[3]) == 0) s_[0] = 1;  // the all-zero state never leaves zero
}

uint32_t Random::NextU32() {
  const uint32_t result = Rotl(s_[1] * 5, 7) * 9;
  const uint32_t t = s_[1] << 9;
  s_[2] ^= s_[0];
  s_[3] ^= s_[1];
  s_[1] ^= s_[2];
  s_[0] ^= s_[3];
  s_[2] ^= t;
  s_[3] = Rotl(s_[3], 11);
  return result;
}

// The top 24 bits fit a float exactly, so the largest result is 16777215/16777216, still below 1.
float Random::Value() { return float(NextU32() >> 8) * (1.0f / 16777216.0f); }

float Random::Range(float min, float max) {
  // Written as a negation so that a NaN bound also returns min.
  if (!(max > min)) return min;
  const float v = min + (max - min) * Value();
  return v < max ? v : min;  // rounding may land on max
}

int Random::Range(int min, int maxExclusive) {
  if (maxExclusive <= min) return min;
  const uint64_t span = uint64_t(int64_t(maxExclusive) - int64_t(min));
  // Scales the draw instead of taking a remainder: for 10 to 16 the span is 6, and a draw of
  // 0x80000000 gives 3, hence 13.
  return int(int64_t(min) + int64_t((uint64_t(NextU32()) * span) >> 32));
}

Random& Random::Game() {
  static Random random(20261224);
  return random;
}

}  // namespace apsis::engine
