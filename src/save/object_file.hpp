#pragma once
// A path that names a file, with whole-file reading and atomic writing.
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <stdexcept>
#include <string>

#include "engine/files.hpp"
#include "save/object_path.hpp"

namespace apsis {

// A path used as a file that cannot be one (a caller's mistake, not bad data).
class ObjectPathError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class ObjectFile : public ObjectPath {
 public:
  // When true, reads, deletes and existence tests first check that the path can be a file.
  bool fileCheck = true;

  // The base folder itself, checked.
  ObjectFile();
  ObjectFile(std::string filePath, bool fileCheck);

  // Throws ObjectPathError "Target has to be a file." when fileCheck and the path is a folder
  // or neither an existing file nor file-like.
  void CheckIfFile() const;

  bool Exists() const;
  // A missing file is no error; false only when an existing file could not be removed.
  bool Delete() const;
  // The whole file as text; nullopt when it cannot be read (not a regular file, above maxBytes:
  // engine::files::ReadText), with the reason in error.
  std::optional<std::string> ReadContent(std::string* error = nullptr, size_t maxBytes = engine::files::kMaxReadBytes) const;
  // Replaces the file with o as indented JSON (temporary file, flush, rename).
  bool FlushJUTILObject(const nlohmann::ordered_json& o) const;
  // The file parsed as JSON; nullopt with a message in error when missing or malformed.
  std::optional<nlohmann::ordered_json> CastFromJUTIL(std::string* error = nullptr) const;

  std::string FileName(bool extention) const;
  void SetFileName(const std::string& newName);
  // When the file exists, moves path to the first free "<name> <i>.<ext>" for i = 1..999. False,
  // the path unchanged, when all are taken: the caller must not write (it would overwrite).
  [[nodiscard]] bool PreventOverwrite();
};

}  // namespace apsis
