#pragma once
// An offscreen colour buffer a camera can draw into, readable back as pixels and usable as a texture.
#include <cstdint>
#include <memory>

#include "engine/render/image.hpp"
#include "engine/render/texture.hpp"

namespace apsis::engine {

class RenderTarget {
 public:
  // Works without a GPU too (then reads back black).
  static std::shared_ptr<RenderTarget> Create(int width, int height);
  ~RenderTarget();
  RenderTarget(const RenderTarget&) = delete;
  RenderTarget& operator=(const RenderTarget&) = delete;

  int width() const { return width_; }
  int height() const { return height_; }
  // The colour buffer as a texture (for post-processing or showing the picture elsewhere).
  const std::shared_ptr<Texture>& texture();
  // Binds for drawing and sets the viewport; false without a GPU.
  bool Bind();
  // RGB (3 channels) or RGBA (4), bottom row first.
  Image ReadPixels(int channels = 3);

 private:
  RenderTarget() = default;
  void Allocate();
  int width_ = 0;
  int height_ = 0;
  uint32_t fbo_ = 0;
  uint32_t generation_ = 0;
  std::shared_ptr<Texture> texture_;
};

// Binds the window's own framebuffer with a viewport of the given size.
void BindScreen(int width, int height);

}  // namespace apsis::engine
