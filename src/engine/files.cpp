#include "engine/files.hpp"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include "engine/log.hpp"

namespace apsis::engine::files {
namespace {

std::optional<fs::path>& DataOverride() {
  static std::optional<fs::path> dir;
  return dir;
}
std::optional<fs::path>& UserOverride() {
  static std::optional<fs::path> dir;
  return dir;
}

fs::path ProgramDir() {
  std::error_code ec;
  auto exe = fs::read_symlink("/proc/self/exe", ec);
  return ec ? fs::current_path() : exe.parent_path();
}

const char* Env(const char* name) {
  const char* v = std::getenv(name);
  return (v && *v) ? v : nullptr;
}

}  // namespace

void SetDataDir(const fs::path& dir) { DataOverride() = dir; }
void SetUserDir(const fs::path& dir) { UserOverride() = dir; }

fs::path DataDir() {
  if (DataOverride()) return *DataOverride();
  if (const char* env = Env("APSIS_DATA_DIR")) return env;
  std::error_code ec;
  for (fs::path dir = ProgramDir(); !dir.empty(); dir = dir.parent_path()) {
    if (fs::is_directory(dir / "data", ec)) return dir / "data";
    if (dir == dir.parent_path()) break;
  }
  return ProgramDir() / "data";
}

fs::path UserDir() {
  fs::path dir;
  if (UserOverride())
    dir = *UserOverride();
  else if (const char* env = Env("APSIS_USER_DIR"))
    dir = env;
  else if (const char* xdg = Env("XDG_DATA_HOME"))
    dir = fs::path(xdg) / "apsis";
  else if (const char* home = Env("HOME"))
    dir = fs::path(home) / ".local" / "share" / "apsis";
  else
    dir = fs::current_path() / "apsis-user";
  std::error_code ec;
  fs::create_directories(dir, ec);
  return dir;
}

std::optional<std::string> ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream ss;
  ss << in.rdbuf();
  if (in.bad()) return std::nullopt;
  return ss.str();
}

bool WriteTextAtomic(const fs::path& path, std::string_view text, unsigned mode) {
  std::error_code ec;
  if (path.has_parent_path()) fs::create_directories(path.parent_path(), ec);
  fs::path tmp = path;
  tmp += ".tmp";
  // A temporary file left by an earlier crash would keep its own permission bits: start afresh.
  ::unlink(tmp.c_str());
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode & 0777);
  if (fd < 0) {
    LogError("Cannot write {}", path.string());
    return false;
  }
  const char* p = text.data();
  size_t left = text.size();
  bool ok = true;
  while (left > 0) {
    ssize_t n = ::write(fd, p, left);
    if (n <= 0) {
      ok = false;
      break;
    }
    p += n;
    left -= static_cast<size_t>(n);
  }
  ok = ok && ::fsync(fd) == 0;
  ok = (::close(fd) == 0) && ok;
  if (ok) ok = std::rename(tmp.c_str(), path.c_str()) == 0;
  if (!ok) {
    fs::remove(tmp, ec);
    LogError("Cannot write {}", path.string());
  }
  return ok;
}

static std::vector<fs::path> List(const fs::path& dir, bool folders) {
  std::vector<fs::path> out;
  std::error_code ec;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    bool isDir = it->is_directory(ec);
    if (isDir == folders) out.push_back(it->path());
  }
  std::sort(out.begin(), out.end());
  return out;
}

std::vector<fs::path> ListFiles(const fs::path& dir) { return List(dir, false); }
std::vector<fs::path> ListFolders(const fs::path& dir) { return List(dir, true); }

}  // namespace apsis::engine::files
