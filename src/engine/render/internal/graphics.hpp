#pragma once
// Whether drawing reaches a GPU. Without a GL context (headless runs) every renderer keeps its
// data and measurements but issues no GL call: the null backend.
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace apsis::engine {

// Wall time and GL calls per pass of the frames drawn while it is set as Graphics::passTimes
// (benchmarks).
struct PassTimes {
  struct Pass {
    std::string name;
    double seconds = 0;
    int calls = 0;
  };
  std::vector<Pass> passes;
  void Add(std::string_view pass, double seconds);
  const Pass* Find(std::string_view pass) const;
};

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
  // While set, every draw and clear waits for the GPU before and after, and its wall time goes
  // under its shader's name ("clear" for clears, or the renderer's pass name when it has one).
  // Waiting serialises the frame, so the passes add up to a little more than a plain frame.
  static inline PassTimes* passTimes = nullptr;

 private:
  static inline uint32_t generation_ = 0;
  static inline bool live_ = false;
  static inline bool embedded_ = false;
};

}  // namespace apsis::engine
