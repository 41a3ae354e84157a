/*
 * Holds a texture's size and settings on the CPU and creates its GL object only when it is asked
 * for. Loading a file reads just its dimensions; the pixels are read in Upload. The setters and
 * UpdateRegion make no GL calls, they only mark what changed. Bind then does the work in order:
 * GlName uploads if there is no usable GL object or pixels changed, the texture is bound, and
 * changed sampler settings are applied.
 */
#include "engine/render/texture.hpp"

#include <epoxy/gl.h>

#include <algorithm>
#include <cctype>
#include <iterator>


#include "engine/assets.hpp"
#include "engine/files.hpp"
#include "engine/log.hpp"
#include "engine/render/internal/graphics.hpp"

namespace apsis::engine {

namespace {
// Lower case with the dot, as IsImageFile lowers the extension before comparing.
constexpr const char* kImageExtensions[] = {".png", ".jpg", ".jpeg", ".bmp", ".tga"};
}  // namespace

bool Texture::IsImageFile(const std::filesystem::path& file) {
  std::string ext = file.extension().string();
  // The unsigned char parameter matters: std::tolower is undefined for negative values other than
  // EOF.
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
  return std::find(std::begin(kImageExtensions), std::end(kImageExtensions), ext) != std::end(kImageExtensions);
}

std::shared_ptr<Texture> Texture::Load(std::string_view name) {
  return Assets().Get<Texture>(name, [name]() -> std::shared_ptr<Texture> {
    auto path = files::FindAsset("texture", "Textures", name, kImageExtensions);
    if (!path) return nullptr;
    auto texture = LoadFile(*path);
    // Replaces the bare file stem set by LoadFile with the full asset name, folders included.
    if (texture) texture->name_ = std::string(name);
    return texture;
  });
}

std::shared_ptr<Texture> Texture::LoadFile(const std::filesystem::path& path) {
  int w = 0, h = 0;
  // Used when the size was read without an error but is zero.
  std::string why = "it has no pixels";
  if (!ReadImageSize(path, &w, &h, &why) || w <= 0 || h <= 0) {
    LogError("Cannot read image {}: {}", path.string(), why);
    return nullptr;
  }
  if (w > kMaxTextureSize || h > kMaxTextureSize) {
    LogError("Image {} is {}x{}; textures may be at most {} pixels wide and high", path.string(), w, h, kMaxTextureSize);
    return nullptr;
  }
  // The constructor is private, so std::make_shared cannot be used here.
  std::shared_ptr<Texture> texture(new Texture());
  texture->name_ = path.stem().string();
  // A non-empty source path is what makes Upload take the pixels from disk instead of `image_`.
  texture->source_ = path;
  texture->width_ = w;
  texture->height_ = h;
  return texture;
}

// Keeps the pixels after upload, so they can be changed in part or sent again to a new GL context.
std::shared_ptr<Texture> Texture::FromImage(Image image, std::string name) {
  std::shared_ptr<Texture> texture(new Texture());
  texture->name_ = std::move(name);
  texture->width_ = image.width;
  texture->height_ = image.height;
  texture->image_ = std::move(image);
  return texture;
}

const std::shared_ptr<Texture>& Texture::White() {
  static const std::shared_ptr<Texture> white = [] {
    Image image{1, 1, 4, {255, 255, 255, 255}};
    auto t = FromImage(std::move(image), "white");
    t->SetFilter(TextureFilter::Point);
    return t;
  }();
  return white;
}

Texture::~Texture() {
  // A name from an earlier context must not be deleted: in the present one the same number may
  // belong to another texture.
  if (gl_ && ownsGl_ && Graphics::IsCurrent(generation_)) {
    GLuint name = gl_;
    glDeleteTextures(1, &name);
  }
}

void Texture::SetFilter(TextureFilter filter) {
  if (filter_ != filter) samplerDirty_ = true;
  filter_ = filter;
}

void Texture::SetWrap(TextureWrap wrap) {
  if (wrap_ != wrap) samplerDirty_ = true;
  wrap_ = wrap;
}

// Does nothing for file textures, which keep no pixels, or when the channel counts differ. Parts
// outside the texture are clipped.
void Texture::UpdateRegion(int x, int y, const Image& region) {
  if (image_.pixels.empty() || region.channels != image_.channels) return;
  const int y0 = std::max(y, 0), y1 = std::min(y + region.height, height_);
  if (y0 >= y1) return;
  // Grows one range to cover all changes since the last upload, with the end row exclusive: rows
  // 10 to 20 and then 40 to 50 give 10 to 50. Without pending changes the old range is stale and
  // is replaced.
  dirtyY0_ = pixelsDirty_ ? std::min(dirtyY0_, y0) : y0;
  dirtyY1_ = pixelsDirty_ ? std::max(dirtyY1_, y1) : y1;
  for (int row = 0; row < region.height; ++row) {
    if (y + row < 0 || y + row >= height_) continue;
    for (int col = 0; col < region.width; ++col) {
      if (x + col < 0 || x + col >= width_) continue;
      const uint8_t* src = region.At(col, row);
      uint8_t* dst = &image_.pixels[(static_cast<size_t>(y + row) * width_ + x + col) * image_.channels];
      for (int c = 0; c < image_.channels; ++c) dst[c] = src[c];
    }
  }
  pixelsDirty_ = true;
}

// Needs a current GL context and leaves the texture bound to the active unit.
void Texture::Upload() {
  const Image* image = &image_;
  std::optional<Image> fromFile;
  if (!source_.empty()) {
    fromFile = ReadImage(source_);
    if (!fromFile) {
      // A file that can no longer be read shows as one magenta pixel. The stored width and height
      // stay, so geometry computed from them does not change.
      Image magenta{1, 1, 4, {255, 0, 255, 255}};
      fromFile = std::move(magenta);
    }
    image = &*fromFile;
  }
  const bool fresh = !gl_ || !Graphics::IsCurrent(generation_);
  if (fresh) {
    GLuint name = 0;
    glGenTextures(1, &name);
    gl_ = name;
    generation_ = Graphics::Generation();
    // A new GL object starts with GL's default sampling, so the settings must be applied again.
    samplerDirty_ = true;
  }
  glBindTexture(GL_TEXTURE_2D, gl_);
  // Rows are tightly packed. GL's default alignment of 4 would read a 9-byte row (three RGB
  // pixels) as 12 bytes and skew the picture.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  const GLenum format = image->channels == 1 ? GL_RED : image->channels == 3 ? GL_RGB : GL_RGBA;
  // A partial update needs storage that already exists in this context; a fresh object takes the
  // full upload below.
  if (!fresh && pixelsDirty_ && source_.empty()) {
    // Only the rows UpdateRegion changed (a new glyph's shelf) go up again; then the mipmaps.
    const size_t stride = static_cast<size_t>(width_) * image->channels;
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, dirtyY0_, width_, dirtyY1_ - dirtyY0_, format, GL_UNSIGNED_BYTE,
                    image->pixels.data() + stride * dirtyY0_);
    if (filter_ == TextureFilter::Trilinear) glGenerateMipmap(GL_TEXTURE_2D);
    pixelsDirty_ = false;
    return;
  }
  glTexImage2D(GL_TEXTURE_2D, 0, image->channels == 1 ? GL_R8 : image->channels == 3 ? GL_RGB8 : GL_RGBA8, image->width,
               image->height, 0, format, GL_UNSIGNED_BYTE, image->pixels.data());
  if (image->channels == 1) {  // coverage: white, with the one channel as alpha (one by one, as ES 3.0 has it)
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_R, GL_ONE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_G, GL_ONE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_B, GL_ONE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, GL_RED);
  }
  if (filter_ == TextureFilter::Trilinear) glGenerateMipmap(GL_TEXTURE_2D);
  pixelsDirty_ = false;
}

// Acts on whatever texture is bound, so Bind calls it only after binding this one.
void Texture::ApplySampler() {
  const GLint wrap = wrap_ == TextureWrap::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
  const bool point = filter_ == TextureFilter::Point;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, point ? GL_NEAREST : GL_LINEAR);
  GLint minFilter = point ? GL_NEAREST : GL_LINEAR;
  // The filter may have become trilinear after an upload that built no mipmaps, and sampling with
  // a mipmap filter needs them. A GL texture not owned here stays on plain linear.
  if (filter_ == TextureFilter::Trilinear && ownsGl_) {
    minFilter = GL_LINEAR_MIPMAP_LINEAR;
    glGenerateMipmap(GL_TEXTURE_2D);
  }
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minFilter);
  samplerDirty_ = false;
}

uint32_t Texture::GlName() {
  if (!Graphics::HasGpu()) return 0;
  // A GL name that is not owned is returned as it is, never uploaded to.
  if (ownsGl_ && (!gl_ || !Graphics::IsCurrent(generation_) || pixelsDirty_)) Upload();
  return gl_;
}

uint32_t Texture::Bind(int unit) {
  if (!Graphics::HasGpu()) return 0;
  // Select the unit before GlName: an upload binds the texture, and would otherwise replace the
  // binding of another unit.
  glActiveTexture(GL_TEXTURE0 + unit);
  uint32_t name = GlName();
  glBindTexture(GL_TEXTURE_2D, name);
  if (samplerDirty_) ApplySampler();
  return name;
}

}  // namespace apsis::engine
