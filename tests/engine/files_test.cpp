// Whole-file reads take regular files only, within a size limit; atomic writes never go through a
// link and leave the old file or the new one.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "engine/files.hpp"
#include "support/temp_folder.hpp"

namespace {

namespace fs = std::filesystem;
namespace files = apsis::engine::files;
using apsis::testing::WriteFile;

TEST(FilesRead, OnlyRegularFilesWithinTheLimitAreRead) {
  apsis::testing::TempFolder dir;
  const fs::path d = dir.path();
  WriteFile(d / "plain.txt", "hello");
  WriteFile(d / "big.txt", std::string(2000, 'x'));
  ASSERT_EQ(::mkfifo((d / "fifo.txt").c_str(), 0644), 0);
  fs::create_symlink("/dev/zero", d / "zero.txt");
  fs::create_symlink(d / "plain.txt", d / "link.txt");
  fs::create_directories(d / "folder.txt");
  struct Case {
    const char* file;
    size_t limit;
    const char* text;  // null when refused
    const char* why;
  } cases[] = {
      {"plain.txt", 100, "hello", ""},
      {"link.txt", 100, "hello", ""},  // links to regular files are fine
      {"big.txt", 2000, nullptr, ""},
      {"big.txt", 1999, nullptr, "larger than 1999 bytes"},
      {"fifo.txt", 100, nullptr, "not a regular file"},  // returns at once, no writer needed
      {"zero.txt", 100, nullptr, "not a regular file"},
      {"folder.txt", 100, nullptr, "is a folder, not a file"},
      {"missing.txt", 100, nullptr, "No such file or directory"},
  };
  for (const Case& c : cases) {
    std::string why;
    auto text = files::ReadText(d / c.file, &why, c.limit);
    if (c.text || std::string(c.why).empty()) {
      ASSERT_TRUE(text.has_value()) << c.file << ": " << why;
      if (c.text) {
        EXPECT_EQ(*text, c.text) << c.file;
      }
    } else {
      EXPECT_FALSE(text.has_value()) << c.file;
      EXPECT_EQ(why, c.why) << c.file;
    }
  }
  EXPECT_EQ(files::SizeText(size_t(1) << 20), "1 MiB");
  EXPECT_EQ(files::SizeText(512 << 10), "512 KiB");
}

TEST(FilesWrite, APlantedLinkIsReplacedNeverFollowed) {
  apsis::testing::TempFolder dir;
  const fs::path d = dir.path();
  const fs::path target = d / "outside" / "precious.txt";
  WriteFile(target, "keep me");
  // A link where the old fixed temporary name was, and a link at the file itself.
  fs::create_symlink(target, d / "Rocket.bp.tmp");
  fs::create_symlink(target, d / "Rocket.bp");
  ASSERT_TRUE(files::WriteTextAtomic(d / "Rocket.bp", "new design"));
  EXPECT_EQ(files::ReadText(target), "keep me");
  EXPECT_FALSE(fs::is_symlink(d / "Rocket.bp"));
  EXPECT_EQ(files::ReadText(d / "Rocket.bp"), "new design");
  // Nothing is left beside the file but what was there.
  std::vector<std::string> names;
  for (auto& e : fs::directory_iterator(d)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"Rocket.bp", "Rocket.bp.tmp", "outside"}));
}

// A killed writer's temporary file goes with a later write of the same file once it is an hour
// old; a younger one may belong to a write under way and stays, and so does anything else.
TEST(FilesWrite, StaleTemporaryFilesOfTheSameFileAreCleanedUp) {
  apsis::testing::TempFolder dir;
  const fs::path d = dir.path();
  for (const char* name : {".Rocket.bp.aB3dE9.tmp", ".Rocket.bp.Zz0000.tmp", ".Lander.bp.aB3dE9.tmp", ".Rocket.bp.long.tmp"})
    WriteFile(d / name, "torn");
  const auto old = fs::file_time_type::clock::now() - std::chrono::hours(2);
  for (const char* name : {".Rocket.bp.aB3dE9.tmp", ".Lander.bp.aB3dE9.tmp", ".Rocket.bp.long.tmp"})
    fs::last_write_time(d / name, old);
  ASSERT_TRUE(files::WriteTextAtomic(d / "Rocket.bp", "design"));
  EXPECT_FALSE(fs::exists(d / ".Rocket.bp.aB3dE9.tmp"));
  EXPECT_TRUE(fs::exists(d / ".Rocket.bp.Zz0000.tmp"));  // young
  EXPECT_TRUE(fs::exists(d / ".Lander.bp.aB3dE9.tmp"));  // another file's
  EXPECT_TRUE(fs::exists(d / ".Rocket.bp.long.tmp"));    // not a name the writer makes
}

TEST(FilesWrite, AFailedWriteLeavesTheOldFileAndSaysWhy) {
  apsis::testing::TempFolder dir;
  const fs::path file = dir.path() / "sub" / "a.txt";
  ASSERT_TRUE(files::WriteTextAtomic(file, "one"));  // makes the folder
  EXPECT_EQ(files::ReadText(file), "one");
  fs::create_directories(dir.path() / "sub" / "b.txt" / "x");  // a non-empty folder is not replaced
  std::string why;
  EXPECT_FALSE(files::WriteTextAtomic(dir.path() / "sub" / "b.txt", "two", 0644, &why));
  EXPECT_FALSE(why.empty());
  EXPECT_TRUE(fs::is_directory(dir.path() / "sub" / "b.txt" / "x"));
  size_t entries = 0;
  for ([[maybe_unused]] auto& e : fs::directory_iterator(dir.path() / "sub")) ++entries;
  EXPECT_EQ(entries, 2u);  // no temporary file stays behind
}

}  // namespace
