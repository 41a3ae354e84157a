/*
 * Gives each new GL context its own generation number and marks it live until destroyed.
 */
#include "engine/render/graphics.hpp"

#include <epoxy/gl.h>

namespace apsis::engine {

uint32_t Graphics::drawCalls = 0;

void Graphics::ContextCreated() {
  ++generation_;
  live_ = true;
}

void Graphics::ContextDestroyed() { live_ = false; }

void Graphics::Finish() {
  if (HasGpu()) glFinish();
}

}  // namespace apsis::engine
