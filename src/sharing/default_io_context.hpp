#pragma once
// JSON files beside the running program, for the sharing framework's own tools.
#include <filesystem>
#include <string>
#include <vector>

#include "engine/json_fwd.hpp"

namespace apsis::sharing {

class DefaultIOContext {
 public:
  // The folder that holds the running program; a path relative to it (absolute paths unchanged).
  static std::filesystem::path Relative();
  static std::filesystem::path Relative(const std::filesystem::path& path);

  // The file's JSON when it exists and parses; otherwise fallback, written to the file (compact)
  // when the file is missing. A file that does not parse is logged and left alone.
  static engine::Json FetchFromFile(const std::filesystem::path& location, const engine::Json& fallback);
  // Writes indented JSON, replacing the file.
  static bool StoreToFile(const std::filesystem::path& location, const engine::Json& obj);

  // 1 when the folder had to be created, 0 when it existed.
  static int DirectoryCheck(const std::filesystem::path& dir);
  static int DirectoryCheck(const std::vector<std::filesystem::path>& dirs);
};

}  // namespace apsis::sharing
