#pragma once
// Image files: PNG/JPEG decoding and PNG writing. Rows are stored bottom row first, as GL reads them.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace apsis::engine {

struct Image {
  int width = 0;
  int height = 0;
  int channels = 4;  // 3 (RGB), 4 (RGBA), or 1 (coverage: textures draw it as white with that alpha)
  std::vector<uint8_t> pixels;

  const uint8_t* At(int x, int y) const { return &pixels[(static_cast<size_t>(y) * width + x) * channels]; }
};

// Image files above this are refused.
inline constexpr size_t kMaxImageFileBytes = size_t(64) << 20;

// Decodes to RGBA; a missing, broken or special file gives nullopt and a logged line.
std::optional<Image> ReadImage(const std::filesystem::path& path);
// Width and height from the file header only; false with the reason in error when it has none.
bool ReadImageSize(const std::filesystem::path& path, int* width, int* height, std::string* error = nullptr);
// Replaces the file atomically (engine::files::WriteTextAtomic).
bool WritePng(const std::filesystem::path& path, const Image& image);

}  // namespace apsis::engine
