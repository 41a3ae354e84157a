/*
 * Finds the data and user folders, turns asset names into paths, and reads and replaces whole
 * files. The folder lookups try an override, then the environment, then defaults, and start afresh
 * on each call, so a changed override takes effect at once. ReadText and WriteTextAtomic report
 * failure through their return value and pass a reason to callers that give a string for it. A
 * write goes to a temporary file that is synced and only then renamed over the target.
 */
#include "engine/files.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <system_error>

#include "engine/log.hpp"

namespace apsis::engine::files {

// Checks the name part by part between slashes. "Parts/Tank" passes; "a//b" and "a/" fail on an
// empty part, "a/../b" on its second. Only whole parts are compared, so "..a" is allowed.
bool IsSafeAssetName(std::string_view name) {
  if (name.empty() || name.front() == '/' || name.find('\\') != std::string_view::npos ||
      name.find('\0') != std::string_view::npos)
    return false;
  size_t start = 0;
  for (;;) {
    const size_t end = name.find('/', start);
    const std::string_view part = name.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    if (part.empty() || part == "." || part == "..") return false;
    if (end == std::string_view::npos) return true;
    start = end + 1;
  }
}

std::optional<fs::path> FindAsset(std::string_view kind, std::string_view folder, std::string_view name,
                                  std::span<const char* const> extensions) {
  if (!IsSafeAssetName(name)) {
    LogError("Bad {} name \"{}\"", kind, name);
    return std::nullopt;
  }
  std::error_code ec;
  for (const char* ext : extensions) {
    // The extension is appended as text, so a name such as "v1.2" keeps its dot and ext must bring
    // its own. When several extensions exist, the earliest in the list wins.
    fs::path path = DataDir() / folder / (std::string(name) + ext);
    if (fs::exists(path, ec)) return path;
  }
  LogError("Missing {} \"{}\"", kind, name);
  return std::nullopt;
}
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

// A variable that is set but empty counts as unset, so lookups move on to their next choice.
const char* Env(const char* name) {
  const char* v = std::getenv(name);
  return (v && *v) ? v : nullptr;
}

}  // namespace

void SetDataDir(const fs::path& dir) { DataOverride() = dir; }
void SetUserDir(const fs::path& dir) { UserOverride() = dir; }

// Climbs from the program's folder: for a program in /opt/game/bin it tries /opt/game/bin/data,
// /opt/game/data, /opt/data and /data. An override or environment value is returned without
// checking that it exists.
fs::path DataDir() {
  if (DataOverride()) return *DataOverride();
  if (const char* env = Env("APSIS_DATA_DIR")) return env;
  std::error_code ec;
  for (fs::path dir = ProgramDir(); !dir.empty(); dir = dir.parent_path()) {
    if (fs::is_directory(dir / "data", ec)) return dir / "data";
    // The parent of "/" is "/" again, so without this the loop would not end.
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
  // A failure here is not reported; the path is returned all the same, and a later write into it
  // gives the reason.
  fs::create_directories(dir, ec);
  return dir;
}

namespace {

std::string SystemError(int code) { return std::error_code(code, std::generic_category()).message(); }

int OpenRetrying(const char* path, int flags, mode_t mode = 0) {
  int fd;
  do fd = ::open(path, flags, mode);
  while (fd < 0 && errno == EINTR);
  return fd;
}

bool FsyncRetrying(int fd) {
  int r;
  do r = ::fsync(fd);
  while (r != 0 && errno == EINTR);
  return r == 0;
}

// On Linux the descriptor is gone even when close reports EINTR; the data was synced before.
bool CloseChecked(int fd) { return ::close(fd) == 0 || errno == EINTR; }

// Temporary files of `name` that a killed writer left behind. One older than an hour belongs to no
// write still under way (a write takes moments), so it goes; only regular files are removed.
void RemoveStaleTemporaries(const fs::path& dir, const std::string& name) {
  // Must match the pattern WriteTextAtomic builds: for "save" that is ".save.", six characters and
  // ".tmp".
  const std::string prefix = "." + name + ".", suffix = ".tmp";
  const auto cutoff = fs::file_time_type::clock::now() - std::chrono::hours(1);
  std::error_code ec;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string file = it->path().filename().string();
    // The exact length matters: cleaning up for "save" would otherwise also match
    // ".save.x.AbC123.tmp", which belongs to "save.x".
    if (file.size() != prefix.size() + 6 + suffix.size() || !file.starts_with(prefix) || !file.ends_with(suffix))
      continue;
    // Kept apart from ec, which the loop tests: one entry that vanishes or cannot be read must not
    // end the scan.
    std::error_code statError;
    if (it->symlink_status(statError).type() == fs::file_type::regular && it->last_write_time(statError) < cutoff &&
        !statError)
      fs::remove(it->path(), statError);
  }
}

bool Fail(std::string* error, std::string why) {
  if (error) *error = std::move(why);
  return false;
}

}  // namespace

// A larger unit is used only when it divides evenly, so nothing is rounded: 1572864 gives "1536
// KiB", 1500 gives "1500 bytes".
std::string SizeText(size_t bytes) {
  if (bytes >= (size_t(1) << 20) && bytes % (size_t(1) << 20) == 0) return std::to_string(bytes >> 20) + " MiB";
  if (bytes >= 1024 && bytes % 1024 == 0) return std::to_string(bytes >> 10) + " KiB";
  return std::to_string(bytes) + " bytes";
}

// The size from fstat is only a first guess; reading goes on until read returns 0. An empty file
// gives an empty string, not nullopt.
std::optional<std::string> ReadText(const fs::path& path, std::string* error, size_t maxBytes) {
  // Non-blocking, so that opening a FIFO returns at once instead of waiting for a writer.
  int fd = OpenRetrying(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) {
    Fail(error, SystemError(errno));
    return std::nullopt;
  }
  struct FdCloser {
    int fd;
    ~FdCloser() { ::close(fd); }
  } closer{fd};
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    Fail(error, SystemError(errno));
    return std::nullopt;
  }
  // The type is taken from the open descriptor, not the path, so the file checked is the file
  // read.
  if (!S_ISREG(st.st_mode)) {
    Fail(error, S_ISDIR(st.st_mode) ? "is a folder, not a file" : "not a regular file");
    return std::nullopt;
  }
  const std::string tooLarge = "larger than " + SizeText(maxBytes);
  if (static_cast<unsigned long long>(st.st_size) > maxBytes) {
    Fail(error, tooLarge);
    return std::nullopt;
  }
  std::string out;
  out.resize(static_cast<size_t>(st.st_size));
  size_t have = 0;
  for (;;) {
    // The file may have grown since fstat: read on until the end, within the limit.
    if (have == out.size()) {
      if (out.size() > maxBytes) {
        Fail(error, tooLarge);
        return std::nullopt;
      }
      // One byte beyond the limit tells a full file from one too large. With a limit of 100 and a
      // file of 100 bytes, the buffer grows to 101 and the next read returns 0; if the file has
      // grown, that byte fills and the test above refuses it.
      out.resize(std::min(maxBytes + 1, std::max<size_t>(out.size() * 2, 4096)));
    }
    ssize_t n = ::read(fd, out.data() + have, out.size() - have);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      Fail(error, SystemError(errno));
      return std::nullopt;
    }
    if (n == 0) break;
    have += static_cast<size_t>(n);
  }
  if (have > maxBytes) {
    Fail(error, tooLarge);
    return std::nullopt;
  }
  out.resize(have);
  return out;
}

bool SyncFolder(const fs::path& dir) {
  int dirFd = OpenRetrying(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  const bool ok = dirFd >= 0 && FsyncRetrying(dirFd);
  if (dirFd >= 0) ::close(dirFd);
  return ok;
}

// The temporary file sits in the target's own folder because a rename cannot cross file systems.
// ok and why carry the first failure through the steps below, each of which is skipped once ok is
// false, except the close.
bool WriteTextAtomic(const fs::path& path, std::string_view text, unsigned mode, std::string* error) {
  std::string why;
  auto fail = [&](std::string reason) {
    LogError("Cannot write {}: {}", path.string(), reason);
    return Fail(error, std::move(reason));
  };
  const fs::path dir = path.has_parent_path() ? path.parent_path() : fs::path(".");
  std::error_code ec;
  fs::create_directories(dir, ec);
  // A unique name that only this call creates (O_EXCL refuses anything already there, links
  // included), hidden and with an extension no reader takes.
  std::string pattern = (dir / ("." + path.filename().string() + ".XXXXXX.tmp")).string();
  int fd;
  // 4 is the length of ".tmp", which stays as it is. The call writes the chosen characters into
  // pattern, so the name is read back from there.
  do fd = ::mkostemps(pattern.data(), 4, O_CLOEXEC);
  while (fd < 0 && errno == EINTR);
  if (fd < 0) return fail(SystemError(errno));
  const fs::path tmp = pattern;
  ::fchmod(fd, mode & 0777);
  const char* p = text.data();
  size_t left = text.size();
  bool ok = true;
  while (ok && left > 0) {
    ssize_t n = ::write(fd, p, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      why = n < 0 ? SystemError(errno) : "nothing was written";
      ok = false;
      break;
    }
    // write may take only part of the bytes, so go on from where it stopped.
    p += n;
    left -= static_cast<size_t>(n);
  }
  // The content must be on the disk before the rename, or a crash could leave path naming an
  // incomplete file.
  if (ok && !FsyncRetrying(fd)) {
    why = SystemError(errno);
    ok = false;
  }
  // CloseChecked comes first in the condition so that the descriptor is closed after a failure
  // too, while the earlier reason is kept.
  if (!CloseChecked(fd) && ok) {
    why = SystemError(errno);
    ok = false;
  }
  if (ok && std::rename(tmp.c_str(), path.c_str()) != 0) {
    why = SystemError(errno);
    ok = false;
  }
  if (!ok) {
    fs::remove(tmp, ec);
    return fail(why);
  }
  // The rename itself reaches the disk only with the folder's entry.
  if (!SyncFolder(dir)) LogError("Wrote {} but could not sync its folder: {}", path.string(), SystemError(errno));
  RemoveStaleTemporaries(dir, path.filename().string());
  return true;
}

// Links are followed, so a link to a folder counts as a folder. Directory iteration has no set
// order, hence the sort.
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
