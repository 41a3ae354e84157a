#pragma once
// Asset names ("Parts/Tank") come from data files players may edit: they must stay inside their
// data folder, so absolute paths, ".." and backslashes are refused.
#include <string_view>

namespace apsis::engine {

inline bool IsSafeAssetName(std::string_view name) {
  if (name.empty() || name.front() == '/' || name.find('\\') != std::string_view::npos ||
      name.find('\0') != std::string_view::npos)
    return false;
  size_t start = 0;
  while (start <= name.size()) {
    const size_t end = name.find('/', start);
    const std::string_view part = name.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    if (part == ".." || part == "." || part.empty()) return false;
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return true;
}

}  // namespace apsis::engine
