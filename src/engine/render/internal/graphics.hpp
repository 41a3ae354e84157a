#pragma once
// Whether drawing reaches a GPU. Without a GL context (headless runs) every renderer keeps its
// data and measurements but issues no GL call: the null backend.
#include <cstdint>

namespace apsis::engine {

class Graphics {
 public:
  static bool HasGpu() { return generation_ != 0 && live_; }
  // GL objects remember the context generation they were made in and are only deleted in it.
  static uint32_t Generation() { return live_ ? generation_ : 0; }
  static bool IsCurrent(uint32_t generation) { return live_ && generation != 0 && generation == generation_; }

  // Called by the window when its context becomes current / is destroyed. `embedded` is an
  // OpenGL ES 3.0 context (phones, WebGL2) rather than desktop 3.3 core.
  static void ContextCreated(bool embedded = false);
  // Whether the current context is OpenGL ES: shaders get the ES version line and precisions.
  static bool Embedded() { return embedded_; }
  static void ContextDestroyed();

  // Waits until the GPU has finished all drawing (benchmarks, read-back timing).
  static void Finish();
  // The oldest GL error not yet read (0 for none), for tests.
  static uint32_t TakeError();

  // Draw calls issued since the last reset (for tests and benchmarks).
  static uint32_t drawCalls;

 private:
  static inline uint32_t generation_ = 0;
  static inline bool live_ = false;
  static inline bool embedded_ = false;
};

}  // namespace apsis::engine
