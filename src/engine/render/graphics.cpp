#include "engine/render/graphics.hpp"

namespace apsis::engine {

uint32_t Graphics::drawCalls = 0;

void Graphics::ContextCreated() {
  ++generation_;
  live_ = true;
}

void Graphics::ContextDestroyed() { live_ = false; }

}  // namespace apsis::engine
