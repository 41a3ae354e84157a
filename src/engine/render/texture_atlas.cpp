/*
 * Packs many images into one square RGBA texture and records where each one landed. Pack adds a
 * margin to every image, estimates the side from the total area, and lets the rectangle packer
 * retry with a doubled side until all fit or the limit is reached. Only then are pixels copied.
 * Find returns the picture's own area in pixels, without the margin.
 */
#include "engine/render/texture_atlas.hpp"

#include <stb/stb_rect_pack.h>

#include <algorithm>
#include <cmath>

#include "engine/log.hpp"

namespace apsis::engine {

namespace {
// Pixels added on each side, so that filtering at a picture's edge does not pick up its neighbour.
constexpr int kMargin = 2;

int NextPowerOfTwo(int v) {
  int p = 1;
  while (p < v) p <<= 1;
  return p;
}
}  // namespace

std::unique_ptr<TextureAtlas> TextureAtlas::Pack(std::string name, const std::vector<std::pair<std::string, Image>>& images,
                                                 int maxSize) {
  std::vector<stbrp_rect> rects(images.size());
  long long area = 0;
  for (size_t i = 0; i < images.size(); ++i) {
    // The id leads from a packed rectangle back to its image.
    rects[i].id = static_cast<int>(i);
    rects[i].w = images[i].second.width + 2 * kMargin;
    rects[i].h = images[i].second.height + 2 * kMargin;
    area += static_cast<long long>(rects[i].w) * rects[i].h;
  }
  // The smallest power-of-two square that holds everything, up to maxSize.
  int side = std::min(NextPowerOfTwo(static_cast<int>(std::sqrt(static_cast<double>(area))) + 1), maxSize);
  std::vector<stbrp_node> nodes;
  // The area is only a lower bound, since rectangles rarely fill a square. Three 60x60 images take
  // 64x64 each, 12288 in all; the root, cut to 110, plus 1 rounds up to 128.
  while (true) {
    nodes.assign(static_cast<size_t>(side), stbrp_node{});
    stbrp_context context;
    stbrp_init_target(&context, side, side, nodes.data(), side);
    for (auto& r : rects) r.was_packed = 0;
    const bool all = stbrp_pack_rects(&context, rects.data(), static_cast<int>(rects.size())) == 1;
    // At the size limit an incomplete packing is accepted; the images left out are logged below
    // and Find returns null for them.
    if (all || side >= maxSize) break;
    side *= 2;
  }

  auto atlas = std::make_unique<TextureAtlas>();
  Image pixels{side, side, 4, std::vector<uint8_t>(static_cast<size_t>(side) * side * 4, 0)};
  for (const stbrp_rect& r : rects) {
    const auto& [pictureName, image] = images[static_cast<size_t>(r.id)];
    if (!r.was_packed || image.width <= 0 || image.height <= 0) {
      LogError("Atlas {}: no room for {}", name, pictureName);
      continue;
    }
    // Copy with the margin repeating the edge pixels.
    for (int y = 0; y < r.h; ++y) {
      // For a height of 10, rows 0 and 1 read source row 0, rows 2 to 11 read 0 to 9, and rows 12
      // and 13 read 9.
      const int sy = std::clamp(y - kMargin, 0, image.height - 1);
      for (int x = 0; x < r.w; ++x) {
        const int sx = std::clamp(x - kMargin, 0, image.width - 1);
        const uint8_t* src = image.At(sx, sy);
        uint8_t* dst = &pixels.pixels[(static_cast<size_t>(r.y + y) * side + r.x + x) * 4];
        for (int c = 0; c < 4; ++c) dst[c] = image.channels == 4 ? src[c] : (c < 3 ? src[c] : 255);
      }
    }
    atlas->regions_.emplace_back(pictureName, Rect{static_cast<float>(r.x + kMargin), static_cast<float>(r.y + kMargin),
                                                   static_cast<float>(image.width), static_cast<float>(image.height)});
  }
  atlas->texture_ = Texture::FromImage(std::move(pixels), std::move(name));
  return atlas;
}

const Rect* TextureAtlas::Find(std::string_view name) const {
  // With duplicate names the first one packed wins. The pointer refers into the atlas, so it must
  // not outlive it.
  for (const auto& [n, r] : regions_)
    if (n == name) return &r;
  return nullptr;
}

}  // namespace apsis::engine
