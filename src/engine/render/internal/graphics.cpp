#include "engine/render/internal/graphics.hpp"

#include <epoxy/gl.h>

namespace apsis::engine {

uint32_t Graphics::drawCalls = 0;

void PassTimes::Add(std::string_view pass, double s) {
  for (auto& [name, total] : seconds)
    if (name == pass) {
      total += s;
      return;
    }
  seconds.emplace_back(std::string(pass), s);
}

double PassTimes::Of(std::string_view pass) const {
  for (const auto& [name, total] : seconds)
    if (name == pass) return total;
  return 0;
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
