/*
 * Gives tests folders on disk and points the engine's user data folder at them, undoing both in
 * destructors.
 */
#include "support/temp_folder.hpp"

#include <unistd.h>

#include <cctype>
#include <fstream>

#include "engine/files.hpp"
#include "engine/store.hpp"

namespace apsis::testing {

namespace {

// Keeps the name to characters every file system takes: parameterised tests carry '/' in their names.
std::string SafePart(std::string_view text) {
  std::string out;
  for (char c : text) out += (std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_') ? c : '_';
  return out;
}

}  // namespace

TempFolder::TempFolder(std::string_view tag) {
  std::string name = "apsis-" + std::to_string(::getpid());
  // There is no current test outside a running one; the name then has only the process id and tag.
  if (const auto* info = ::testing::UnitTest::GetInstance()->current_test_info())
    name += "-" + SafePart(info->test_suite_name()) + "-" + SafePart(info->name());
  if (!tag.empty()) name += "-" + SafePart(tag);
  path_ = fs::temp_directory_path() / name;
  // Clears what an earlier process with the same id may have left behind.
  fs::remove_all(path_);
  fs::create_directories(path_);
}

TempFolder::~TempFolder() {
  // The error_code overload reports failure without throwing, which a destructor must not do.
  std::error_code ignored;
  fs::remove_all(path_, ignored);
}

// The old folder is saved in the initialiser, before SetUserDir replaces it.
ScopedUserDir::ScopedUserDir(const fs::path& dir) : saved_(engine::files::UserDir()) {
  engine::Store::CloseMain();
  engine::files::SetUserDir(dir);
}

ScopedUserDir::~ScopedUserDir() {
  engine::Store::CloseMain();
  engine::files::SetUserDir(saved_);
}

void WriteFile(const fs::path& file, std::string_view text) {
  fs::create_directories(file.parent_path());
  // The temporary stream is flushed and closed at the end of this statement, so the text can be
  // read straight after.
  std::ofstream(file, std::ios::binary) << text;
}

}  // namespace apsis::testing
