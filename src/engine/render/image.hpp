#pragma once
// Image files: PNG/JPEG decoding and PNG writing. Rows are stored bottom row first, as GL reads them.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

namespace apsis::engine {

struct Image {
  int width = 0;
  int height = 0;
  int channels = 4;  // 3 (RGB) or 4 (RGBA)
  std::vector<uint8_t> pixels;

  const uint8_t* At(int x, int y) const { return &pixels[(static_cast<size_t>(y) * width + x) * channels]; }
};

// Decodes to RGBA; a missing or broken file gives nullopt and a logged line.
std::optional<Image> ReadImage(const std::filesystem::path& path);
// Width and height from the file header only.
bool ReadImageSize(const std::filesystem::path& path, int* width, int* height);
bool WritePng(const std::filesystem::path& path, const Image& image);

}  // namespace apsis::engine
