#pragma once
// APSIS_ASSERT(condition, "what must hold") states an invariant of the code itself: something no
// input can break, only a mistake in the program. (Bad input is never asserted: it is reported
// and skipped.) A failed assertion writes the condition, the message and the place to stderr and
// stops the program, so the mistake shows where it is made instead of as corrupted state later.
// Builds configured with APSIS_ASSERTIONS=OFF compile the condition without evaluating it; keep
// conditions cheap, they run in every other build, the game included.
namespace apsis::engine {

[[noreturn]] void AssertionFailed(const char* condition, const char* message, const char* file, int line);

}  // namespace apsis::engine

#if APSIS_ASSERTIONS
#define APSIS_ASSERT(condition, message)             \
  (__builtin_expect(static_cast<bool>(condition), 1) \
       ? static_cast<void>(0)                        \
       : ::apsis::engine::AssertionFailed(#condition, message, __FILE__, __LINE__))
#else
#define APSIS_ASSERT(condition, message) static_cast<void>(sizeof(static_cast<bool>(condition)))
#endif
