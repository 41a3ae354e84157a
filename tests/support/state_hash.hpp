#pragma once
// A fingerprint of a simulation's final state, for tests that pin it across commits.
#include <cstdint>
#include <span>
#include <string>

namespace apsis::testing {

// Each value is rounded to a multiple of 2^-fractionBits (non-finite values hash as one token
// each), and the results FNV-1a hashed; the hash is written as 16 hex digits. The same program on
// the same libraries gives the same text; the rounding keeps it from hanging on bits that no
// behaviour depends on.
std::string StateHash(std::span<const double> values, int fractionBits = 16);

}  // namespace apsis::testing
