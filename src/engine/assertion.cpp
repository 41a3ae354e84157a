#include "engine/assertion.hpp"

#include <cstdio>
#include <cstdlib>

namespace apsis::engine {

// Straight to stderr, past any log sink: a test capturing the log must not swallow the reason the
// program stops.
void AssertionFailed(const char* condition, const char* message, const char* file, int line) {
  std::fprintf(stderr, "%s:%d: assertion failed: %s (%s)\n", file, line, message, condition);
  std::fflush(stderr);
  std::abort();
}

}  // namespace apsis::engine
