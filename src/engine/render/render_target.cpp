/*
 * Pairs an offscreen colour texture with a framebuffer, both made lazily: Create() only records
 * sizes, and the first Bind(), texture() or ReadPixels() with a GPU calls Allocate(). The context
 * generation stored there tells whether the GL names still belong to the current context; once it
 * differs, the next use allocates again and the old contents are gone.
 */
#include "engine/render/render_target.hpp"

#include <epoxy/gl.h>

#include "engine/log.hpp"
#include "engine/render/internal/graphics.hpp"

namespace apsis::engine {

std::shared_ptr<RenderTarget> RenderTarget::Create(int width, int height) {
  std::shared_ptr<RenderTarget> target(new RenderTarget());
  // Sizes below 1 become 1, so 0 x -5 gives a 1 x 1 target.
  target->width_ = width < 1 ? 1 : width;
  target->height_ = height < 1 ? 1 : height;
  target->texture_ = std::shared_ptr<Texture>(new Texture());
  target->texture_->width_ = target->width_;
  target->texture_->height_ = target->height_;
  target->texture_->ownsGl_ = false;
  target->texture_->name_ = "render target";
  return target;
}

// Names from an earlier context generation are dropped without a GL call, because the same numbers
// may belong to other objects in the current one.
RenderTarget::~RenderTarget() {
  if (Graphics::IsCurrent(generation_)) {
    if (fbo_) glDeleteFramebuffers(1, &fbo_);
    // The Texture is marked as not owning its GL name, so it is deleted here; whoever keeps the
    // shared Texture for drawing must keep the target alive too.
    GLuint tex = texture_->gl_;
    if (tex) glDeleteTextures(1, &tex);
  }
}

void RenderTarget::Allocate() {
  generation_ = Graphics::Generation();
  GLuint tex = 0;
  glGenTextures(1, &tex);
  glBindTexture(GL_TEXTURE_2D, tex);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width_, height_, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  texture_->gl_ = tex;
  texture_->generation_ = generation_;
  texture_->samplerDirty_ = false;
  glGenFramebuffers(1, &fbo_);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, tex, 0);
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
    LogError("Render target {}x{} is incomplete", width_, height_);
}

const std::shared_ptr<Texture>& RenderTarget::texture() {
  if (Graphics::HasGpu() && !Graphics::IsCurrent(generation_)) {
    GLint previous = 0;
    // Allocate() leaves the new framebuffer bound. Without this save and restore, asking for the
    // texture in the middle of a pass would send the following draws into this target.
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    Allocate();
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
  }
  return texture_;
}

bool RenderTarget::Bind() {
  if (!Graphics::HasGpu()) return false;
  if (!Graphics::IsCurrent(generation_)) Allocate();
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
  glViewport(0, 0, width_, height_);
  return true;
}

Image RenderTarget::ReadPixels(int channels) {
  Image image;
  image.width = width_;
  image.height = height_;
  image.channels = channels == 4 ? 4 : 3;
  image.pixels.assign(static_cast<size_t>(width_) * height_ * image.channels, 0);
  // Without a GPU the zero-filled image is the result. With one, the target stays bound
  // afterwards, viewport included.
  if (!Bind()) return image;
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  if (image.channels == 4) {
    glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, image.pixels.data());
    return image;
  }
  // RGBA is the one read-back format OpenGL ES guarantees; the alpha is dropped here.
  std::vector<uint8_t> rgba(static_cast<size_t>(width_) * height_ * 4);
  glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  // Pixel 2, for example, is copied from bytes 8 to 10 of the RGBA data to bytes 6 to 8 of the
  // image.
  for (size_t i = 0, n = rgba.size() / 4; i < n; ++i)
    for (int c = 0; c < 3; ++c) image.pixels[i * 3 + c] = rgba[i * 4 + c];
  return image;
}

void BindScreen(int width, int height) {
  if (!Graphics::HasGpu()) return;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, width, height);
}

}  // namespace apsis::engine
