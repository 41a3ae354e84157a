/*
 * Builds and inspects paths held as plain text, and goes to the disk only to test, create or list.
 * Joining always uses "/", while splitting accepts "\" as well. FilesAtLocation and ToFile lead
 * over to ObjectFile, whose own fileCheck then guards later use of the path.
 */
#include "save/object_path.hpp"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <utility>

#include "engine/files.hpp"
#include "save/object_file.hpp"

namespace apsis {
namespace fs = std::filesystem;

namespace {

// Nanoseconds since the epoch of a file's birth, or of its last change where the file system
// records no birth time.
long long CreationTime(const std::string& file) {
#ifdef STATX_BTIME
  struct statx stx {};
  // A file that cannot be queried gets time 0 and so sorts as older than any file dated after
  // 1970.
  if (::statx(AT_FDCWD, file.c_str(), AT_STATX_SYNC_AS_STAT, STATX_BTIME | STATX_MTIME, &stx) != 0) return 0;
  // Asking for the birth time does not guarantee it; stx_mask tells which fields the file system
  // really filled.
  const struct statx_timestamp& t = (stx.stx_mask & STATX_BTIME) ? stx.stx_btime : stx.stx_mtime;
  return t.tv_sec * 1000000000LL + t.tv_nsec;
#else
  // C libraries without statx (emscripten's, older Android ones) give the last change only.
  struct stat st {};
  if (::stat(file.c_str(), &st) != 0) return 0;
  return st.st_mtim.tv_sec * 1000000000LL + st.st_mtim.tv_nsec;
#endif
}

// A path that ends in a separator gives an empty last element.
std::string LastElement(const std::string& path) {
  size_t cut = path.find_last_of("/\\");
  return cut == std::string::npos ? path : path.substr(cut + 1);
}

}  // namespace

ObjectPath::ObjectPath(bool interhitApplication, const std::vector<std::string>& extend)
    : path(interhitApplication ? BasePath() : std::string()) {
  for (const std::string& e : extend) Extend(e);
}

ObjectPath::ObjectPath(bool interhitApplication, const std::string& extend)
    : path(interhitApplication ? BasePath() : std::string()) {
  // With an empty path the extension is taken as it is; with an empty extension the base stays as
  // it is.
  if (!path.empty() && !extend.empty())
    path = Combine(path, extend);
  else if (path.empty())
    path = extend;
}

std::string ObjectPath::BasePath() { return engine::files::UserDir().string(); }

std::string ObjectPath::Combine(const std::string& one, const std::string& two) {
  if (one.empty()) return two;
  // Only a trailing "/" on the first part is recognised. A leading one on the second part is kept,
  // so "a" and "/b" give "a//b".
  if (two.empty() || one.back() == kSeparator) return one + two;
  return one + kSeparator + two;
}

void ObjectPath::Extend(const std::string& extension) { path = Combine(path, extension); }

std::vector<std::string> ObjectPath::IndexedPath() const {
  // Starting with one empty element means back() is valid even for an empty path, which callers
  // rely on. "Saving/Worlds/" gives "Saving", "Worlds" and "".
  std::vector<std::string> out(1);
  for (char c : path) {
    if (c == '/' || c == '\\')
      out.emplace_back();
    else
      out.back() += c;
  }
  return out;
}

// Judges the text alone: a folder called "v1.2" also counts as file-like.
bool ObjectPath::IsTheoreticalFile() const { return IndexedPath().back().find('.') != std::string::npos; }

bool ObjectPath::PathExists() const {
  std::error_code ec;
  return !path.empty() && fs::exists(fs::path(path), ec);
}

bool ObjectPath::CreatePath() const {
  std::error_code ec;
  fs::create_directories(fs::path(path), ec);
  // create_directories returns false for a folder that already exists, so the result is tested on
  // disk instead.
  return fs::is_directory(fs::path(path), ec);
}

std::vector<ObjectFile> ObjectPath::FilesAtLocation() const {
  std::vector<std::pair<long long, std::string>> found;
  for (const fs::path& file : engine::files::ListFiles(fs::path(path)))
    found.emplace_back(CreationTime(file.string()), file.string());
  // ListFiles sorts by name, so a stable sort on time leaves equal times in name order.
  std::stable_sort(found.begin(), found.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<ObjectFile> out;
  out.reserve(found.size());
  // The names are moved out, so found must not be read after this loop.
  for (auto& [time, file] : found) out.emplace_back(std::move(file), true);
  return out;
}

std::string ObjectPath::GetPathExtention() const {
  std::string last = LastElement(path);
  size_t dot = last.rfind('.');
  return dot == std::string::npos ? std::string() : last.substr(dot + 1);
}

ObjectFile ObjectPath::ToFile(bool dirCheck) const {
  if (dirCheck) {
    std::error_code ec;
    fs::path p(path);
    bool isFolder = fs::is_directory(p, ec);
    bool isFile = !isFolder && fs::exists(p, ec);
    if (isFolder || (!isFile && !IsTheoreticalFile())) throw ObjectPathError("Target is a directory");
  }
  // dirCheck lives on as the file's fileCheck, so a path converted unchecked also stays unchecked
  // in later reads and deletes.
  return ObjectFile(path, dirCheck);
}

ObjectFile ObjectPath::ToFile(const std::string& fileName, bool dirCheck) const {
  ObjectPath joined(false, Combine(path, fileName));
  return joined.ToFile(dirCheck);
}

// Copies the path text alone; called on an ObjectFile, it drops fileCheck.
ObjectPath ObjectPath::CopyObject() const { return ObjectPath(false, path); }

}  // namespace apsis
