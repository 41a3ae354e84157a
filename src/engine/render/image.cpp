/*
 * Converts between image files and pixels in memory through stb. Reading loads the whole file,
 * decodes it and flips the rows, because stb works top row first while Image keeps the bottom row
 * first. Writing flips a copy back, encodes it into a string and hands that over for the atomic
 * replace.
 */
#include "engine/render/image.hpp"

#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

#include <cstring>
#include <limits>
#include <string>

#include "engine/files.hpp"
#include "engine/log.hpp"

namespace apsis::engine {

namespace {
// Swaps rows from both ends inwards through one spare row. With height 5 the loop runs twice and
// the middle row stays where it is.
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
  std::string why;
  std::optional<std::string> bytes = files::ReadText(path, &why, kMaxImageFileBytes);
  // stb takes the length as an int, so a larger size must be refused before the cast.
  if (!bytes || bytes->size() > size_t(std::numeric_limits<int>::max())) {
    LogError("Cannot read image {}: {}", path.string(), bytes ? "too large" : why);
    return std::nullopt;
  }
  int w = 0, h = 0, n = 0;
  // The final 4 makes stb expand the pixels to RGBA whatever the file holds, so the copy is sized
  // by 4 and not by n.
  stbi_uc* data = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(bytes->data()), int(bytes->size()), &w,
                                        &h, &n, 4);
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

bool ReadImageSize(const std::filesystem::path& path, int* width, int* height, std::string* error) {
  std::string why;
  std::optional<std::string> bytes = files::ReadText(path, &why, kMaxImageFileBytes);
  int n = 0;
  const bool ok = bytes && bytes->size() <= size_t(std::numeric_limits<int>::max()) &&
                  stbi_info_from_memory(reinterpret_cast<const stbi_uc*>(bytes->data()), int(bytes->size()), width,
                                        height, &n) != 0;
  if (!ok && error) *error = bytes ? "not an image stb_image can read" : why;
  return ok;
}

bool WritePng(const std::filesystem::path& path, const Image& image) {
  // The flip and the encoder trust these dimensions, so a buffer too short for them would be read
  // past its end.
  if (image.width <= 0 || image.height <= 0 ||
      image.pixels.size() < static_cast<size_t>(image.width) * image.height * image.channels)
    return false;
  std::vector<uint8_t> topFirst = image.pixels;
  FlipRows(topFirst.data(), image.width, image.height, image.channels);
  std::string png;
  auto append = [](void* context, void* data, int size) {
    static_cast<std::string*>(context)->append(static_cast<const char*>(data), size_t(size));
  };
  if (!stbi_write_png_to_func(append, &png, image.width, image.height, image.channels, topFirst.data(),
                              image.width * image.channels)) {
    LogError("Cannot encode {}", path.string());
    return false;
  }
  return files::WriteTextAtomic(path, png);
}

}  // namespace apsis::engine
