#pragma once
// The game's font: DejaVu Sans with WenQuanYi Micro Hei for the characters it lacks (Chinese),
// found through fontconfig and rasterised on demand into one glyph atlas. Works without a GPU, so
// headless runs measure text the same way.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/render/texture.hpp"

typedef struct _TTF_Font TTF_Font;

namespace apsis::engine {

struct Glyph {
  float u0 = 0, v0 = 0, u1 = 0, v1 = 0;  // atlas region
  float width = 0, height = 0;            // cell size in raster pixels
  float advance = 0;                       // pen advance in raster pixels
  float top = 0;                           // cell top below the line top, raster pixels
  bool visible = false;
};

class Font {
 public:
  // The shared default font; null (logged once) when no font file can be found.
  static Font* Default();
  // Family names tried in order; each is found through fontconfig.
  static std::unique_ptr<Font> Open(const std::vector<std::string>& families, int pixelSize);
  ~Font();

  const Glyph& GetGlyph(char32_t c);
  // Raster metrics in pixels: the em size, the distance between lines and the ascent.
  float pixelSize() const { return static_cast<float>(pixelSize_); }
  float lineHeight() const { return lineHeight_; }
  const std::shared_ptr<Texture>& atlas() const { return atlas_; }

 private:
  Font() = default;
  bool Rasterise(char32_t c, Glyph* out);

  std::vector<TTF_Font*> faces_;
  int pixelSize_ = 48;
  float lineHeight_ = 0;
  int ascent_ = 0;
  std::shared_ptr<Texture> atlas_;
  int atlasSize_ = 2048;
  int shelfX_ = 1, shelfY_ = 1, shelfHeight_ = 0;
  bool atlasFull_ = false;
  std::unordered_map<char32_t, Glyph> glyphs_;
  Glyph missing_;
};

// Path (and face index) of the installed font best matching a family name, through fontconfig.
bool FindFontFile(const std::string& family, std::string* path, int* index);

}  // namespace apsis::engine
