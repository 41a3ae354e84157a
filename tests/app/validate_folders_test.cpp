// "apsis validate" over broken folders, the player's own folders and odd files: each problem once,
// with its file and reason, and never a wait on a file that is no file.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "support/program_run.hpp"
#include "support/temp_folder.hpp"

namespace {

namespace fs = std::filesystem;
using apsis::testing::ProgramRun;

// Stands on both sides of each section name. It is a constant of its own because a hex escape
// takes in all hex digits that follow: written directly before BASE_DATA, the last escape would
// swallow the B and the A.
constexpr const char* kMarker = "\xE2\x97\x8F";

// Text of a planet file that validates. Without a parent the ORBIT_DATA section is left out; with
// one, the parent has to be known to the validator.
std::string Body(const std::string& name, const std::string& parent = "") {
  std::string text = std::string(kMarker) + "BASE_DATA" + kMarker + "{\"name\": \"" + name +
                     "\", \"radius\": 1000, \"gravity\": 5, \"timewarpHeight\": 100, \"mapResolution\": 50, "
                     "\"hideNameMultiplier\": 1}\n";
  if (!parent.empty())
    text += std::string(kMarker) + "ORBIT_DATA" + kMarker + "{\"parent\": \"" + parent + "\", \"orbitHeight\": 1e6}\n";
  return text;
}

// Lines of the output that start with the file and hold the text.
size_t Lines(const std::string& out, const fs::path& file, const std::string& text) {
  // The line must begin with the path and ": ", so a message that only mentions the file is not
  // counted for it: the line about Twin.txt names Orphan.txt, but counts for Twin.txt alone.
  size_t n = 0;
  std::istringstream lines(out);
  for (std::string line; std::getline(lines, line);)
    if (line.starts_with(file.string() + ": ") && line.find(text) != std::string::npos) ++n;
  return n;
}

class ValidateFolders : public apsis::testing::UserDirTest {
 protected:
  ProgramRun Run(std::vector<std::string> args) {
    // Put in front, so Run({}) is "validate" without paths, which checks the shipped data and the
    // player's folders.
    args.insert(args.begin(), "validate");
    return apsis::testing::RunProgram(args, {userDir});
  }
};

TEST_F(ValidateFolders, EachBrokenFileIsReportedOnceWithItsReason) {
  const fs::path mods = folder.path() / "mods";
  const std::string part = R"({"partName": "Fuel Tank", "position": {"x": 1, "y": 1}})";
  // Each file has one fault of its own, and the texts are chosen so that the checks before it
  // pass. Giant multiplies 1e308 by the square of 1e308, far past the largest double of about
  // 1.8e308. Far has a parent that exists, but a period grows with the orbit's size to the power
  // 1.5, so 1e300 overflows as well.
  struct Case {
    const char* file;
    std::string text;
    const char* says;
  } cases[] = {
      {"Truncated.bp", "{\"parts\": [", "not valid JSON"},
      {"Unknown.bp", R"({"parts": [{"partName": "Warp Drive"}]})", "parts[0]: unknown part name \"Warp Drive\""},
      {"Typed.bp", R"({"parts": [{"partName": 5}]})", "parts[0].partName: is not a text"},
      {"Crowded.bp", "", "parts: 10001 parts; a design holds at most 10000"},
      {"Orphan.txt", Body("Orphan", "Atlantis"), "ORBIT_DATA: unknown parent \"Atlantis\""},
      {"Twin.txt", Body("Orphan"), "the body \"Orphan\" is also defined by Orphan.txt"},
      {"Giant.txt", std::string(kMarker) + "BASE_DATA" + kMarker + R"({"name": "Giant", "radius": 1e308, "gravity": 1e308})",
       "BASE_DATA: gravity x radius^2 (the gravitational parameter) is not finite (inf)"},
      {"Far.txt", Body("Far") + kMarker + "ORBIT_DATA" + kMarker + R"({"parent": "Orphan", "orbitHeight": 1e300})",
       "ORBIT_DATA: the orbit around Orphan gives a period that is not finite (inf)"},
      {"Unfinished.lua", "throttle(1)\nwhile true do\n", "line 3: 'end' expected (to close 'while' at line 2)"},
  };
  for (Case& c : cases) {
    if (std::string(c.file) == "Crowded.bp") {
      // Too long to write in the table. One part here and 10000 from the loop make 10001, the
      // smallest count over the limit.
      c.text = "{\"parts\": [" + part;
      for (int i = 1; i < 10001; ++i) c.text += "," + part;
      c.text += "]}";
    }
    apsis::testing::WriteFile(mods / c.file, c.text);
  }
  // Opening a pipe for reading waits until somebody opens it for writing, and /dev/zero never
  // ends. A validator that simply read them would hang here, so both must be turned away by their
  // file type.
  ASSERT_EQ(::mkfifo((mods / "Pipe.bp").c_str(), 0644), 0);
  fs::create_symlink("/dev/zero", mods / "Zero.txt");

  ProgramRun r = Run({mods.string()});
  EXPECT_EQ(r.exitCode, 1);
  // Exactly one line for each file: 0 is a missed problem, 2 the same problem told twice.
  for (const Case& c : cases) EXPECT_EQ(Lines(r.out, mods / c.file, c.says), 1u) << c.file << "\n" << r.out;
  for (const char* special : {"Pipe.bp", "Zero.txt"})
    EXPECT_EQ(Lines(r.out, mods / special, "file: not a regular file"), 1u) << special << "\n" << r.out;
}

TEST_F(ValidateFolders, ThePlayersOwnFoldersAreCheckedAndNamed) {
  const fs::path planets = userDir / "Resources" / "Planet Data";
  const fs::path blueprints = userDir / "Saving" / "Blueprints";
  apsis::testing::WriteFile(planets / "Verda.txt", Body("Verda"));
  apsis::testing::WriteFile(planets / "Verda.txt~", "an editor's backup is not read");
  ASSERT_EQ(::mkfifo((planets / "Pipe.txt").c_str(), 0644), 0);
  // Three broken designs, so that the summary has to count them and use the plural, against "1
  // problem" for the planets.
  for (const char* name : {"One", "Two", "Three"})
    apsis::testing::WriteFile(blueprints / (std::string(name) + ".bp"), "{\"parts\": 7}");
  apsis::testing::WriteFile(blueprints / "notes.txt", "not a design");
  const fs::path programs = userDir / "Programs";
  // The call is never closed, so the program already fails to parse on its first line.
  apsis::testing::WriteFile(programs / "climb.lua", "steer(45) wait(");

  ProgramRun r = Run({});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.out.find("Checked the shipped data ("), std::string::npos) << r.out;
  // Only the pipe counts. Verda.txt is sound and the backup, whose text would not pass, is not
  // looked at.
  EXPECT_NE(r.out.find("Checked your planets (" + planets.string() + "): 1 problem\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find((planets / "Pipe.txt").string() + ": cannot be read: not a regular file"), std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("Checked your blueprints (" + blueprints.string() + "): 3 problems\n"), std::string::npos)
      << r.out;
  for (const char* name : {"One", "Two", "Three"})
    EXPECT_NE(r.out.find((blueprints / (std::string(name) + ".bp")).string() + ": parts: is not a list"),
              std::string::npos)
        << r.out;
  EXPECT_NE(r.out.find("Checked your programs (" + programs.string() + "): 1 problem\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find((programs / "climb.lua").string() + ": line 1: "), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("Verda.txt~"), std::string::npos);
  EXPECT_EQ(r.out.find("notes.txt"), std::string::npos);
}

// The game itself starts past the same odd files, telling what it skipped.
TEST_F(ValidateFolders, TheGameStartsPastSpecialFilesInThePlayersFolders) {
  const fs::path planets = userDir / "Resources" / "Planet Data", textures = userDir / "Resources" / "Textures";
  fs::create_directories(planets);
  fs::create_directories(textures);
  ASSERT_EQ(::mkfifo((planets / "Pipe.txt").c_str(), 0644), 0);
  fs::create_symlink("/dev/zero", planets / "Zero.txt");
  ASSERT_EQ(::mkfifo((textures / "Pipe.png").c_str(), 0644), 0);
  // Calls RunProgram itself, since the fixture's Run would put "validate" in front. That the run
  // ends with 0 also shows that the pipe among the textures did not hold it up.
  ProgramRun r = apsis::testing::RunProgram({"--headless", "--frames", "3"}, {userDir});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.err.find("加载 Planet 文件时出错: Pipe (Pipe.txt: not a regular file)"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("加载 Planet 文件时出错: Zero (Zero.txt: not a regular file)"), std::string::npos) << r.err;
}

TEST_F(ValidateFolders, ABareFileNameFindsItsSiblingsLikeAPathDoes) {
  const fs::path mods = folder.path() / "mods";
  apsis::testing::WriteFile(mods / "Sun.txt", Body("Sun"));
  // The parent Sun is defined only in the file next to it and only Moon.txt is passed, so the
  // validator has to look through the folder by itself. A bare name has an empty parent path,
  // unlike ./Moon.txt.
  apsis::testing::WriteFile(mods / "Moon.txt", Body("Moon", "Sun"));
  const fs::path here = fs::current_path();
  // The child inherits the working directory. It belongs to the whole test process, so it is set
  // back before the checks.
  fs::current_path(mods);
  ProgramRun bare = Run({"Moon.txt"});
  ProgramRun dotted = Run({"./Moon.txt"});
  fs::current_path(here);
  EXPECT_EQ(bare.exitCode, 0) << bare.out;
  EXPECT_EQ(dotted.exitCode, 0) << dotted.out;
  EXPECT_EQ(bare.out, dotted.out);
}

}  // namespace
