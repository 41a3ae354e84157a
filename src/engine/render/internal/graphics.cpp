/*
 * Tracks the GL context's lifetime and adds up timings per pass, with GL calls skipped when no
 * context is live.
 */
#include "engine/render/internal/graphics.hpp"

#include <epoxy/gl.h>

namespace apsis::engine {

uint32_t Graphics::drawCalls = 0;

// Repeated names add to their existing entry, so passes stay in the order they were first timed.
void PassTimes::Add(std::string_view pass, double seconds) {
  for (Pass& p : passes)
    if (p.name == pass) {
      p.seconds += seconds;
      ++p.calls;
      return;
    }
  passes.push_back({std::string(pass), seconds, 1});
}

const PassTimes::Pass* PassTimes::Find(std::string_view pass) const {
  for (const Pass& p : passes)
    if (p.name == pass) return &p;
  return nullptr;
}

void Graphics::ContextCreated(bool embedded) {
  ++generation_;
  embedded_ = embedded;
  live_ = true;
}

void Graphics::ContextDestroyed() { live_ = false; }

uint32_t Graphics::TakeError() { return HasGpu() ? glGetError() : 0; }

void Graphics::Finish() {
  if (HasGpu()) glFinish();
}

}  // namespace apsis::engine
