/*
 * Resolves paths against the folder of the running executable, and reads, writes or creates files
 * and folders there. Fetching, storing and folder checks pass their path through Relative first,
 * so the working directory matters only when the link to the executable cannot be read.
 */
#include "sharing/default_io_context.hpp"

#include <system_error>

#include "engine/files.hpp"
#include "engine/json.hpp"
#include "engine/log.hpp"

namespace apsis::sharing {

namespace fs = std::filesystem;

fs::path DefaultIOContext::Relative() {
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  return ec ? fs::current_path(ec) : exe.parent_path();
}

fs::path DefaultIOContext::Relative(const fs::path& path) {
  return path.is_absolute() ? path : Relative() / path;
}

engine::Json DefaultIOContext::FetchFromFile(const fs::path& location, const engine::Json& fallback) {
  const fs::path file = Relative(location);
  if (auto text = engine::files::ReadText(file)) {
    std::string error;
    if (auto parsed = engine::ParseJson(*text, &error)) return *parsed;
    engine::LogInfo("{}: {}", file.string(), error);
    return fallback;
  }
  // The result of this write is not looked at: the caller gets fallback either way.
  engine::files::WriteTextAtomic(file, engine::DumpJson(fallback, false));
  return fallback;
}

bool DefaultIOContext::StoreToFile(const fs::path& location, const engine::Json& obj) {
  return engine::files::WriteTextAtomic(Relative(location), engine::DumpJson(obj, true));
}

int DefaultIOContext::DirectoryCheck(const fs::path& dir) {
  std::error_code ec;
  const fs::path full = Relative(dir);
  if (fs::is_directory(full, ec)) return 0;
  // Missing parents are created too, yet the whole chain counts as 1. A failed creation gives 0.
  return fs::create_directories(full, ec) ? 1 : 0;
}

int DefaultIOContext::DirectoryCheck(const std::vector<fs::path>& dirs) {
  int created = 0;
  for (const auto& d : dirs) created += DirectoryCheck(d);
  return created;
}

}  // namespace apsis::sharing
