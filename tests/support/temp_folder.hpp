#pragma once
// Folders a test owns for its lifetime, and the user data folder pointed at one of them.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>

namespace apsis::testing {

namespace fs = std::filesystem;

// A fresh, empty folder under the system's temporary folder, named after the running test and the
// process so that parallel test runs never share one; removed with everything in it on the way out.
class TempFolder {
 public:
  explicit TempFolder(std::string_view tag = "");
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

// Points the user data folder (and with it the program's store) at dir until destroyed, then
// restores the previous one. The store is closed both ways so no test sees another's records.
class ScopedUserDir {
 public:
  explicit ScopedUserDir(const fs::path& dir);
  ~ScopedUserDir();
  ScopedUserDir(const ScopedUserDir&) = delete;
  ScopedUserDir& operator=(const ScopedUserDir&) = delete;

 private:
  fs::path saved_;
};

// Writes text to file, creating the folders on the way.
void WriteFile(const fs::path& file, std::string_view text = "");

// Each test runs with a user data folder of its own.
class UserDirTest : public ::testing::Test {
 protected:
  static void Touch(const fs::path& file, std::string_view text = "") { WriteFile(file, text); }

  TempFolder folder{"user"};
  const fs::path userDir = folder.path();

 private:
  ScopedUserDir scope_{userDir};
};

}  // namespace apsis::testing
