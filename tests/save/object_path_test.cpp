/*
 * Pins down how save names and paths are cleaned, split and joined, and how file objects answer
 * once a disk is involved. The TEST cases work on path text alone, while the TEST_F cases run in
 * the user folder of their fixture and lay out files there with Touch. Refusals come back as a
 * return value or as an ObjectPathError, and both ways are checked.
 */
#include "save/object_path.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/json.hpp"
#include "save/object_file.hpp"
#include "save/object_file_utility.hpp"
#include "save/saving_paths.hpp"
#include "support/temp_folder.hpp"

namespace apsis {
namespace {

namespace fs = std::filesystem;
using StoragePaths = testing::UserDirTest;

// Characters are removed, not replaced, so different names can end up equal and a name made of
// forbidden ones becomes empty. Dots stay: "../../etc/passwd" loses its slashes and turns into the
// single name "....etcpasswd".
TEST(ObjectFileUtilityTest, EscapeDropsWhatAnySystemForbidsAndKeepsTheRest) {
  struct Case {
    // Two inputs are built with explicit lengths because a plain literal would end at its first
    // NUL. The 14 takes in 13 characters plus the literal's own terminator, which Escape must drop
    // too.
    std::string in, out;
  } cases[] = {
      {"my/rocket:2", "myrocket2"},
      {"a<b>c\"d|e?f*g\\h", "abcdefgh"},
      {std::string("tab\tnew\nline\x01", 14), "tabnewline"},
      {std::string("nul\0byte", 8), "nulbyte"},
      {"../../etc/passwd", "....etcpasswd"},
      {"火箭 Mk.2 (heavy)", "火箭 Mk.2 (heavy)"},
      {"", ""},
      {"/:*?", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(ObjectFileUtility::Escape(c.in), c.out) << c.in;
}

TEST(ObjectPathTest, ElementsExtensionsAndJoining) {
  EXPECT_EQ(ObjectPath::Combine("", "a"), "a");
  EXPECT_EQ(ObjectPath::Combine("a", "b"), "a/b");
  EXPECT_EQ(ObjectPath::Combine("a/", "b"), "a/b");
  EXPECT_EQ(ObjectPath(false, std::vector<std::string>{"x", "y", "z.bp"}).path, "x/y/z.bp");
  EXPECT_EQ(ObjectPath(false, "a\\b/c").IndexedPath(), (std::vector<std::string>{"a", "b", "c"}));

  // The extension is what follows the last dot of the last element: "folder.d/rocket" has none and
  // "a/b.tar.gz" has "gz". A trailing dot still makes a file, so an empty extension does not by
  // itself mean a folder.
  struct Case {
    std::string path;
    bool file;
    std::string ext;
  } cases[] = {
      {"folder/rocket.bp", true, "bp"}, {"folder/rocket", false, ""}, {"folder.d/rocket", false, ""},
      {"a/b.tar.gz", true, "gz"},       {"a/trailing.", true, ""},
  };
  for (const Case& c : cases) {
    ObjectPath p(false, c.path);
    EXPECT_EQ(p.IsTheoreticalFile(), c.file) << c.path;
    EXPECT_EQ(p.GetPathExtention(), c.ext) << c.path;
  }
}

TEST(ObjectFileTest, FileNamesWithAndWithoutExtension) {
  ObjectFile f("dir/My Rocket.bp", false);
  EXPECT_EQ(f.FileName(true), "My Rocket.bp");
  EXPECT_EQ(f.FileName(false), "My Rocket");
  f.SetFileName("Other 3");
  EXPECT_EQ(f.path, "dir/Other 3.bp");
}

TEST_F(StoragePaths, LocationsLieUnderTheUserFolder) {
  std::string base = userDir.string();
  EXPECT_EQ(Saving::BlueprintLocation().path, base + "/Saving/Blueprints");
  EXPECT_EQ(Saving::WorldSavingLocation().path, base + "/Saving/Worlds");
  EXPECT_EQ(Saving::PlanetDataLocation().path, base + "/Resources/Planet Data");
  EXPECT_EQ(Saving::TextureDataLocation().path, base + "/Resources/Textures");
}

TEST_F(StoragePaths, PreventOverwriteTakesTheFirstFreeNumber) {
  ObjectFile file((userDir / "a.bp").string(), false);
  EXPECT_TRUE(file.PreventOverwrite());
  EXPECT_EQ(file.FileName(true), "a.bp") << "a free name stays";

  Touch(userDir / "a.bp");
  Touch(userDir / "a 1.bp");
  Touch(userDir / "a 3.bp");
  // The first call left the path alone, so this one starts from "a.bp" again and fills the gap at
  // 2 instead of going past 3.
  EXPECT_TRUE(file.PreventOverwrite());
  EXPECT_EQ(file.path, (userDir / "a 2.bp").string());
}

TEST_F(StoragePaths, PreventOverwriteRefusesWhenAllNumbersAreTaken) {
  Touch(userDir / "full.qks");
  for (int i = 1; i <= 999; ++i) Touch(userDir / ("full " + std::to_string(i) + ".qks"));
  ObjectFile file((userDir / "full.qks").string(), false);
  // With 1 to 999 taken the name stays as it was, so a caller that ignores the result would still
  // point at an existing file.
  EXPECT_FALSE(file.PreventOverwrite());
  EXPECT_EQ(file.FileName(true), "full.qks");
}

TEST_F(StoragePaths, FilesAtLocationListsFilesOldestFirst) {
  EXPECT_TRUE(ObjectPath(false, (userDir / "missing").string()).FilesAtLocation().empty());

  Touch(userDir / "list" / "c.bp");
  // The pauses keep the file times apart; on a tie the order would no longer follow creation.
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  Touch(userDir / "list" / "a.bp");
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  Touch(userDir / "list" / "b.txt");
  // The extension in this folder's name shows that the entry itself is examined, not its name.
  fs::create_directories(userDir / "list" / "folder.bp");
  // Creation order, not name order; folders are not listed.
  std::vector<std::string> names;
  for (const ObjectFile& f : ObjectPath(false, (userDir / "list").string()).FilesAtLocation())
    names.push_back(f.FileName(true));
  EXPECT_EQ(names, (std::vector<std::string>{"c.bp", "a.bp", "b.txt"}));
}

TEST_F(StoragePaths, FileChecksRefuseFolders) {
  fs::create_directories(userDir / "saves");
  ObjectPath folder(false, (userDir / "saves").string());
  try {
    folder.ToFile(true);
    FAIL() << "a folder became a file";
  } catch (const ObjectPathError& e) {
    EXPECT_STREQ(e.what(), "Target is a directory");
  }
  // A path that neither exists nor has an extension is refused too; the README below passes
  // because it exists.
  EXPECT_THROW(ObjectPath(false, (userDir / "noextension").string()).ToFile(true), ObjectPathError);
  EXPECT_EQ(folder.ToFile("x.qks", true).path, (userDir / "saves" / "x.qks").string());

  try {
    ObjectFile((userDir / "saves").string(), true).Exists();
    FAIL() << "a folder passed the file check";
  } catch (const ObjectPathError& e) {
    EXPECT_STREQ(e.what(), "Target has to be a file.");
  }
  // Unchecked objects answer plainly instead.
  ObjectFile unchecked((userDir / "saves").string(), false);
  EXPECT_FALSE(unchecked.Exists());
  EXPECT_FALSE(unchecked.ReadContent());
  Touch(userDir / "README");
  EXPECT_TRUE(ObjectFile((userDir / "README").string(), true).Exists()) << "existing files need no dot";
}

TEST_F(StoragePaths, JsonFilesAreReplacedWholeAndBadTextIsReported) {
  ObjectFile file((userDir / "Saving" / "x.qks").string(), true);
  EXPECT_FALSE(file.Exists());
  EXPECT_TRUE(file.Delete()) << "deleting a missing file is no error";
  ASSERT_TRUE(file.FlushJUTILObject(nlohmann::ordered_json{{"a", 1}}));
  ASSERT_TRUE(file.FlushJUTILObject(nlohmann::ordered_json{{"b", 2}}));
  EXPECT_EQ(*file.ReadContent(), "{\n    \"b\": 2\n}");
  EXPECT_EQ((*file.CastFromJUTIL())["b"], 2);
  // One file: the two writes left no temporary file beside it.
  EXPECT_EQ(ObjectPath(false, (userDir / "Saving").string()).FilesAtLocation().size(), 1u);

  Touch(file.path, "{\"b\": ");
  std::string error;
  EXPECT_FALSE(file.CastFromJUTIL(&error));
  EXPECT_FALSE(error.empty());
  EXPECT_TRUE(file.Delete());
  EXPECT_FALSE(file.Exists());
}

}  // namespace
}  // namespace apsis
