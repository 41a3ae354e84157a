#pragma once
// A path under the user data folder that may name a folder or a file.
#include <string>
#include <vector>

namespace apsis {

class ObjectFile;

class ObjectPath {
 public:
  static constexpr char kSeparator = '/';

  std::string path;

  ObjectPath() = default;
  // Starts at BasePath() when interhitApplication, else empty, then appends each element.
  ObjectPath(bool interhitApplication, const std::vector<std::string>& extend);
  ObjectPath(bool interhitApplication, const std::string& extend);

  // The user data folder of the game.
  static std::string BasePath();
  // Joins with one separator; an empty side adds none, so "" + "a" stays relative.
  static std::string Combine(const std::string& one, const std::string& two);

  void Extend(const std::string& extension);
  // Elements of path, splitting at "/" and at "\".
  std::vector<std::string> IndexedPath() const;
  // The last element contains a dot.
  bool IsTheoreticalFile() const;
  bool PathExists() const;
  // Creates the folder with all missing parents; false when that failed.
  bool CreatePath() const;
  // Files directly inside the folder, oldest first (creation time where the file system keeps
  // one, else modification time; equal times by name). Empty when the folder is missing.
  std::vector<ObjectFile> FilesAtLocation() const;
  // Extension of the last element without its dot; empty when there is none.
  std::string GetPathExtention() const;
  // Throws ObjectPathError "Target is a directory" when dirCheck and the path cannot be a file.
  ObjectFile ToFile(bool dirCheck) const;
  ObjectFile ToFile(const std::string& fileName, bool dirCheck) const;
  ObjectPath CopyObject() const;
};

}  // namespace apsis
