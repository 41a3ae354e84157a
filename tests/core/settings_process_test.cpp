// Settings and records written by one run of the program are read by the next.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/program_run.hpp"
#include "support/temp_folder.hpp"

namespace apsis {
namespace {

using testing::ProgramRun;

// Every call to Apsis is a new run of the program on the same user folder, so what a later run
// reads must have come from disk and not from memory.
class SettingsProcessTest : public testing::UserDirTest {
 protected:
  ProgramRun Apsis(std::vector<std::string> args) { return testing::RunProgram(args, {userDir}); }
};

TEST_F(SettingsProcessTest, SecondRunReadsWhatTheFirstWrote) {
  ASSERT_EQ(Apsis({"settings", "set", "infiniteFuel", "1"}).exitCode, 0);
  // The setting was never stored and so reads false, which makes the first toggle store 1.
  ASSERT_EQ(Apsis({"settings", "toggle", "disableMusic"}).exitCode, 0);
  ASSERT_EQ(Apsis({"record", "set", "ToLaunch", R"({"parts":[{"n":"Fuel Tank"}]})"}).exitCode, 0);

  EXPECT_EQ(Apsis({"settings", "get", "infiniteFuel"}).out, "1\n");
  EXPECT_EQ(Apsis({"settings", "get", "disableMusic"}).out, "1\n");
  // Never written by any run, so it shows the default.
  EXPECT_EQ(Apsis({"settings", "get", "noDrag"}).out, "0\n");
  EXPECT_EQ(Apsis({"record", "get", "ToLaunch"}).out, "{\"parts\":[{\"n\":\"Fuel Tank\"}]}\n");

  ASSERT_EQ(Apsis({"record", "delete", "ToLaunch"}).exitCode, 0);
  const ProgramRun gone = Apsis({"record", "get", "ToLaunch"});
  // Reading a record that is gone is no error: the program prints an empty line and exits with 0.
  EXPECT_EQ(gone.exitCode, 0);
  EXPECT_EQ(gone.out, "\n");
}

TEST_F(SettingsProcessTest, BadNamesAndValuesAreRefused) {
  EXPECT_NE(Apsis({"settings", "get", "lang"}).exitCode, 0);
  EXPECT_NE(Apsis({"settings", "set", "noDrag", "maybe"}).exitCode, 0);
  EXPECT_NE(Apsis({"record", "get", "NoSuchRecord"}).exitCode, 0);
  EXPECT_NE(Apsis({"record", "set", "ToLaunch", "{not json"}).exitCode, 0);
  // The broken JSON was refused before anything was stored, so the record is still absent.
  EXPECT_EQ(Apsis({"record", "get", "ToLaunch"}).out, "\n");
}

}  // namespace
}  // namespace apsis
