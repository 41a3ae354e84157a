#pragma once
// A 2D texture. Pixels reach the GPU on first use, so headless runs still know every texture's size.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/image.hpp"

namespace apsis::engine {

enum class TextureFilter { Point, Bilinear, Trilinear };
enum class TextureWrap { Clamp, Repeat };

class Texture {
 public:
  // Larger pictures are refused: they cost too much memory and many devices cannot hold them.
  static constexpr int kMaxTextureSize = 8192;

  // The image files textures are made from, by extension (any case): png, jpg, jpeg, bmp, tga.
  static bool IsImageFile(const std::filesystem::path& file);
  // A shipped texture by asset name: the path under data/Textures without extension (an image file
  // as above, tried in that order). Kept in the asset cache; a missing file gives null and a line.
  static std::shared_ptr<Texture> Load(std::string_view name);
  // Any image file (player textures).
  static std::shared_ptr<Texture> LoadFile(const std::filesystem::path& path);
  static std::shared_ptr<Texture> FromImage(Image image, std::string name = {});
  // 1x1 white, the texture of untextured drawables.
  static const std::shared_ptr<Texture>& White();

  ~Texture();
  Texture(const Texture&) = delete;
  Texture& operator=(const Texture&) = delete;

  int width() const { return width_; }
  int height() const { return height_; }
  const std::string& name() const { return name_; }

  void SetFilter(TextureFilter filter);
  void SetWrap(TextureWrap wrap);
  TextureFilter filter() const { return filter_; }
  TextureWrap wrap() const { return wrap_; }

  // Replaces a region (bottom-left origin) of a texture made from an image; used by the glyph atlas.
  void UpdateRegion(int x, int y, const Image& region);

  // GL name, uploading first when needed; 0 without a GPU.
  uint32_t Bind(int unit);
  uint32_t GlName();

 private:
  Texture() = default;
  friend class RenderTarget;
  void Upload();
  void ApplySampler();

  std::string name_;
  std::filesystem::path source_;  // file textures re-read their pixels on upload
  Image image_;                   // generated textures keep theirs
  int width_ = 0;
  int height_ = 0;
  TextureFilter filter_ = TextureFilter::Bilinear;
  TextureWrap wrap_ = TextureWrap::Clamp;
  bool samplerDirty_ = true;
  bool pixelsDirty_ = false;
  int dirtyY0_ = 0, dirtyY1_ = 0;  // rows changed by UpdateRegion since the last upload
  bool ownsGl_ = true;
  uint32_t gl_ = 0;
  uint32_t generation_ = 0;
};

}  // namespace apsis::engine
