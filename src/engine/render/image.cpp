#include "engine/render/image.hpp"

#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

#include <cstring>

#include "engine/log.hpp"

namespace apsis::engine {

namespace {
void FlipRows(uint8_t* pixels, int width, int height, int channels) {
  const size_t stride = static_cast<size_t>(width) * channels;
  std::vector<uint8_t> row(stride);
  for (int y = 0; y < height / 2; ++y) {
    uint8_t* a = pixels + y * stride;
    uint8_t* b = pixels + (height - 1 - y) * stride;
    std::memcpy(row.data(), a, stride);
    std::memcpy(a, b, stride);
    std::memcpy(b, row.data(), stride);
  }
}
}  // namespace

std::optional<Image> ReadImage(const std::filesystem::path& path) {
  int w = 0, h = 0, n = 0;
  stbi_uc* data = stbi_load(path.string().c_str(), &w, &h, &n, 4);
  if (!data) {
    LogError("Cannot read image {}: {}", path.string(), stbi_failure_reason() ? stbi_failure_reason() : "unknown");
    return std::nullopt;
  }
  Image image;
  image.width = w;
  image.height = h;
  image.channels = 4;
  image.pixels.assign(data, data + static_cast<size_t>(w) * h * 4);
  stbi_image_free(data);
  FlipRows(image.pixels.data(), w, h, 4);
  return image;
}

bool ReadImageSize(const std::filesystem::path& path, int* width, int* height) {
  int n = 0;
  return stbi_info(path.string().c_str(), width, height, &n) != 0;
}

bool WritePng(const std::filesystem::path& path, const Image& image) {
  if (image.width <= 0 || image.height <= 0 ||
      image.pixels.size() < static_cast<size_t>(image.width) * image.height * image.channels)
    return false;
  std::vector<uint8_t> topFirst = image.pixels;
  FlipRows(topFirst.data(), image.width, image.height, image.channels);
  if (!stbi_write_png(path.string().c_str(), image.width, image.height, image.channels, topFirst.data(),
                      image.width * image.channels)) {
    LogError("Cannot write {}", path.string());
    return false;
  }
  return true;
}

}  // namespace apsis::engine
