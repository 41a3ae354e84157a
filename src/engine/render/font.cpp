/*
 * Turns characters into cells of a single-channel glyph atlas when they are first asked for.
 * Opening a font resolves each family name to a file, keeps the faces in the order given and
 * creates an empty atlas. A glyph lookup then answers from the cache, or rasterises with the first
 * face that has the character, packs the cell on a shelf and uploads it. Lookups therefore change
 * the cache, the shelf cursor and the atlas, and take no lock while doing so.
 */
#include "engine/render/font.hpp"

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cctype>

#include "engine/log.hpp"

namespace apsis::engine {

namespace {
std::string Lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
  return s;
}
}  // namespace

bool FindFontFile(const std::string& family, std::string* path, int* index) {
  static FcConfig* config = FcInitLoadConfigAndFonts();
  if (!config) return false;
  FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(family.c_str()));
  if (!pattern) return false;
  FcConfigSubstitute(config, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(config, pattern, &result);
  // The match is a pattern of its own, so the query can go now. The strings read from the match
  // belong to it, which is why the path is copied out before the match is destroyed.
  FcPatternDestroy(pattern);
  if (!match) return false;
  bool ok = false;
  FcChar8* file = nullptr;
  FcChar8* matchedFamily = nullptr;
  // fontconfig always offers some font; only take it when the family is the one asked for. A font
  // has its family name in several languages, listed first in the locale's (文泉驿微米黑 in a
  // Chinese locale), so every one is compared.
  bool familyMatches = false;
  for (int i = 0; !familyMatches && FcPatternGetString(match, FC_FAMILY, i, &matchedFamily) == FcResultMatch; ++i)
    familyMatches = Lower(reinterpret_cast<const char*>(matchedFamily)) == Lower(family);
  if (familyMatches && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) {
    *path = reinterpret_cast<const char*>(file);
    int faceIndex = 0;
    FcPatternGetInteger(match, FC_INDEX, 0, &faceIndex);
    *index = faceIndex;
    ok = true;
  }
  FcPatternDestroy(match);
  return ok;
}

Font* Font::Default() {
  static std::unique_ptr<Font> font = Open({"DejaVu Sans", "WenQuanYi Micro Hei"}, 48);
  return font.get();
}

std::unique_ptr<Font> Font::Open(const std::vector<std::string>& families, int pixelSize) {
  if (!TTF_WasInit() && TTF_Init() != 0) {
    LogError("Cannot start the font rasteriser: {}", TTF_GetError());
    return nullptr;
  }
  // The constructor is private, so std::make_unique could not reach it.
  std::unique_ptr<Font> font(new Font());
  font->pixelSize_ = pixelSize;
  for (const auto& family : families) {
    std::string path;
    int index = 0;
    if (!FindFontFile(family, &path, &index)) {
      LogError("Font \"{}\" is not installed", family);
      // A missing family only costs its characters; opening fails when no family at all gives a
      // face.
      continue;
    }
    TTF_Font* face = TTF_OpenFontIndex(path.c_str(), pixelSize, index);
    if (!face) {
      LogError("Cannot open font {}: {}", path, TTF_GetError());
      continue;
    }
    TTF_SetFontHinting(face, TTF_HINTING_LIGHT);
    font->faces_.push_back(face);
  }
  if (font->faces_.empty()) return nullptr;
  font->lineHeight_ = static_cast<float>(TTF_FontLineSkip(font->faces_[0]));
  font->ascent_ = TTF_FontAscent(font->faces_[0]);
  Image atlas;
  atlas.width = atlas.height = font->atlasSize_;
  atlas.channels = 1;
  atlas.pixels.assign(static_cast<size_t>(atlas.width) * atlas.height, 0);
  font->atlas_ = Texture::FromImage(std::move(atlas), "glyphs");
  font->atlas_->SetFilter(TextureFilter::Trilinear);
  return font;
}

Font::~Font() {
  for (TTF_Font* f : faces_) TTF_CloseFont(f);
}

// Failures are cached too: a character that cannot be rasterised keeps a copy of the '?' glyph and
// is not tried again. When '?' itself fails, the invisible, zero-advance missing_ is returned,
// which also ends the recursion.
const Glyph& Font::GetGlyph(char32_t c) {
  if (auto it = glyphs_.find(c); it != glyphs_.end()) return it->second;
  Glyph g;
  if (!Rasterise(c, &g)) {
    if (c != U'?') return glyphs_[c] = GetGlyph(U'?');
    return missing_;
  }
  return glyphs_[c] = g;
}

bool Font::Rasterise(char32_t c, Glyph* out) {
  TTF_Font* face = nullptr;
  for (TTF_Font* f : faces_)
    if (TTF_GlyphIsProvided32(f, c)) {
      face = f;
      break;
    }
  if (!face) return false;
  int minx, maxx, miny, maxy, advance;
  if (TTF_GlyphMetrics32(face, c, &minx, &maxx, &miny, &maxy, &advance) != 0) return false;
  out->advance = static_cast<float>(advance);
  if (c == U' ' || c == U'\t' || maxx <= minx) return true;  // blank: advance only

  SDL_Surface* raw = TTF_RenderGlyph32_Blended(face, c, SDL_Color{255, 255, 255, 255});
  if (!raw) return false;
  // This format puts alpha in the top byte of each 32-bit pixel, which is what the shift by 24
  // below extracts as coverage.
  SDL_Surface* surface = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(raw);
  if (!surface) return false;
  // Fallback faces have their own ascent; line them up on the first face's baseline.
  const int shift = ascent_ - TTF_FontAscent(face);
  const int w = surface->w, h = surface->h;
  // A cell needs its width plus one pixel of gap. At shelfX_ 2000 in a 2048 atlas, width 47 just
  // fits (2000 + 47 + 1 = 2048), while width 48 opens a new shelf below the tallest cell of this
  // one.
  if (shelfX_ + w + 1 > atlasSize_) {
    shelfX_ = 1;
    shelfY_ += shelfHeight_ + 1;
    shelfHeight_ = 0;
  }
  if (shelfY_ + h + 1 > atlasSize_) {
    if (!atlasFull_) LogError("Glyph atlas is full; further characters are not drawn");
    atlasFull_ = true;
    SDL_FreeSurface(surface);
    return false;
  }
  Image cell;
  cell.width = w;
  cell.height = h;
  cell.channels = 1;
  cell.pixels.assign(static_cast<size_t>(w) * h, 0);
  SDL_LockSurface(surface);
  for (int y = 0; y < surface->h; ++y) {
    const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(surface->pixels) + y * surface->pitch);
    const int dstRow = h - 1 - y;  // atlas rows run bottom-up
    for (int x = 0; x < w; ++x) cell.pixels[static_cast<size_t>(dstRow) * w + x] = static_cast<uint8_t>(row[x] >> 24);
  }
  SDL_UnlockSurface(surface);
  SDL_FreeSurface(surface);
  atlas_->UpdateRegion(shelfX_, shelfY_, cell);
  const float s = 1.0f / static_cast<float>(atlasSize_);
  out->u0 = shelfX_ * s;
  out->v0 = shelfY_ * s;
  out->u1 = (shelfX_ + w) * s;
  out->v1 = (shelfY_ + h) * s;
  out->width = static_cast<float>(w);
  out->height = static_cast<float>(h);
  // With a first-face ascent of 45 and a fallback ascent of 40, the cell starts 5 pixels below the
  // line top.
  out->top = static_cast<float>(shift);
  out->visible = true;
  shelfX_ += w + 1;
  shelfHeight_ = std::max(shelfHeight_, h);
  return true;
}

}  // namespace apsis::engine
