// "apsis validate" as modders run it.
#include <gtest/gtest.h>

#include "planet_test_support.hpp"
#include "support/program_run.hpp"

namespace apsis {
namespace {

using testing::BodyText;
namespace fs = std::filesystem;

class ValidateCommand : public testing::PlanetFolders {
 protected:
  // Puts the subcommand before the given paths and runs the program with a user folder under the
  // test's own root.
  testing::ProgramRun Validate(std::vector<std::string> paths) {
    paths.insert(paths.begin(), "validate");
    return testing::RunProgram(paths, {root / "user"});
  }
};

TEST_F(ValidateCommand, ShippedPlanetsPass) {
  testing::ProgramRun r = Validate({APSIS_SOURCE_DIR "/data/Planets", APSIS_SOURCE_DIR "/data/Height Maps"});
  EXPECT_EQ(r.exitCode, 0) << r.all();
}

TEST_F(ValidateCommand, BrokenFilesFailWithAUsefulLine) {
  fs::path noBase = root / "mods" / "NoBase.txt";
  fs::path orphan = root / "mods" / "Orphan.txt";
  Write(noBase, "\xE2\x97\x8F" "ORBIT_DATA" "\xE2\x97\x8F{\"parent\": \"Verda\", \"orbitHeight\": 5e6}");
  Write(orphan, BodyText("Orphan", 1000, 1, "Atlantis", 5e6));
  // Both files go into one run, and both messages are expected, so the first broken file must not
  // end the check.
  testing::ProgramRun r = Validate({noBase.string(), orphan.string()});
  EXPECT_NE(r.exitCode, 0);
  EXPECT_NE(r.all().find(noBase.string() + ": BASE_DATA: the section is missing"), std::string::npos) << r.all();
  EXPECT_NE(r.all().find(orphan.string() + ": ORBIT_DATA: unknown parent \"Atlantis\""), std::string::npos)
      << r.all();
}

TEST_F(ValidateCommand, BrokenPlayerFolderFailsTheWholeCheck) {
  // The JSON stops after the key, so the section cannot be parsed.
  Write(Player("Verda"), "\xE2\x97\x8F" "BASE_DATA" "\xE2\x97\x8F{\"radius\": ");
  // No path is passed: the player's folder has to be examined anyway, and its broken file must
  // turn the exit code non-zero.
  testing::ProgramRun r = Validate({});
  EXPECT_NE(r.exitCode, 0);
  EXPECT_NE(r.all().find(Player("Verda").string() + ": section BASE_DATA:"), std::string::npos) << r.all();
}

}  // namespace
}  // namespace apsis
