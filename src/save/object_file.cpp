/*
 * Treats an ObjectPath as a single file: tests, reads, deletes, writes JSON and picks a free name.
 * Exists, Delete and ReadContent call CheckIfFile first, so with fileCheck on they throw
 * ObjectPathError for a path that cannot be a file, while ordinary disk failures come back as
 * return values. The rename methods change only the path string, never the file on disk.
 */
#include "save/object_file.hpp"

#include <filesystem>

#include "engine/files.hpp"
#include "engine/json.hpp"
#include "engine/log.hpp"

namespace apsis {
namespace fs = std::filesystem;

ObjectFile::ObjectFile() { path = BasePath(); }

ObjectFile::ObjectFile(std::string filePath, bool check) : fileCheck(check) { path = std::move(filePath); }

void ObjectFile::CheckIfFile() const {
  if (!fileCheck) return;
  std::error_code ec;
  fs::path p(path);
  bool isFolder = fs::is_directory(p, ec);
  bool isFile = !isFolder && fs::exists(p, ec);
  // A missing "Worlds/a" throws and a missing "a.qks" passes, since a dot makes it file-like. An
  // existing file passes without a dot, and an existing folder throws even with one.
  if (!isFile && (!IsTheoreticalFile() || isFolder)) throw ObjectPathError("Target has to be a file.");
}

bool ObjectFile::Exists() const {
  CheckIfFile();
  std::error_code ec;
  fs::path p(path);
  return !path.empty() && fs::exists(p, ec) && !fs::is_directory(p, ec);
}

bool ObjectFile::Delete() const {
  CheckIfFile();
  std::error_code ec;
  fs::path p(path);
  // Reached for a folder only when fileCheck is off; nothing is removed.
  if (path.empty() || fs::is_directory(p, ec)) return true;
  fs::remove(p, ec);
  if (ec) {
    engine::LogError("Cannot delete {}: {}", path, ec.message());
    return false;
  }
  return true;
}

std::optional<std::string> ObjectFile::ReadContent(std::string* error, size_t maxBytes) const {
  CheckIfFile();
  if (path.empty()) return std::nullopt;
  return engine::files::ReadText(fs::path(path), error, maxBytes);
}

bool ObjectFile::FlushJUTILObject(const engine::Json& o) const {
  return engine::files::WriteTextAtomic(fs::path(path), engine::DumpJson(o, true));
}

std::optional<engine::Json> ObjectFile::CastFromJUTIL(std::string* error) const {
  std::string why;
  std::optional<std::string> text = ReadContent(&why);
  if (!text) {
    if (error) *error = "cannot be read: " + why;
    return std::nullopt;
  }
  return engine::ParseJson(*text, error);
}

std::string ObjectFile::FileName(bool extention) const {
  std::string last = IndexedPath().back();
  if (extention) return last;
  // Only the last dot counts: "a.b.qks" gives "a.b".
  size_t dot = last.rfind('.');
  return dot == std::string::npos ? last : last.substr(0, dot);
}

void ObjectFile::SetFileName(const std::string& newName) {
  std::string ext = GetPathExtention();
  // The old extension is added again, so newName comes without one: "x.bp" on a ".bp" file would
  // become "x.bp.bp".
  std::string name = ext.empty() ? newName : newName + "." + ext;
  size_t cut = path.find_last_of("/\\");
  path = cut == std::string::npos ? name : path.substr(0, cut + 1) + name;
}

bool ObjectFile::PreventOverwrite() {
  if (!Exists()) return true;
  std::string base = FileName(false);
  for (int i = 1; i <= 999; ++i) {
    // Working on a copy leaves path alone until a free name is found. The base is taken once, so
    // numbers do not pile up: "Ship.bp" tries "Ship 1.bp", then "Ship 2.bp".
    ObjectFile candidate = *this;
    candidate.SetFileName(base + " " + std::to_string(i));
    if (!candidate.Exists()) {
      path = candidate.path;
      return true;
    }
  }
  return false;
}

}  // namespace apsis
