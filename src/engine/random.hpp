#pragma once
// A seeded random source (xoshiro128**, seeded through SplitMix64): the same seed gives the same
// sequence on every machine, so headless runs that use it stay deterministic. Game code that wants
// variety without caring about the sequence uses Random::Game(), which the program seeds once.
#include <cstdint>

namespace apsis::engine {

class Random {
 public:
  explicit Random(uint64_t seed = 1) { Seed(seed); }
  void Seed(uint64_t seed);

  uint32_t NextU32();
  // [0, 1)
  float Value();
  // [min, max); min when max ≤ min.
  float Range(float min, float max);
  // [min, maxExclusive); min when maxExclusive ≤ min.
  int Range(int min, int maxExclusive);

  // The process-wide source.
  static Random& Game();

 private:
  uint32_t s_[4];
};

}  // namespace apsis::engine
