// "apsis saves" and the "saves" row of "apsis validate" over a world with a good, a damaged and a
// broken save.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/files.hpp"
#include "support/program_run.hpp"
#include "support/temp_folder.hpp"

namespace {

namespace fs = std::filesystem;

// Each test gets a fresh world "main" with three saves: one that loads whole, one that loads with
// a vessel dropped, and one that does not load.
class SavesCommand : public apsis::testing::UserDirTest {
 protected:
  SavesCommand() {
    const fs::path world = userDir / "Saving" / "Worlds" / "main";
    Touch(world / "Persistant.qks",
          R"({"saveName": "Persistant", "globalTime": 42.5, "mainVesselId": -1, "vessels": []})");
    // Vessel 0 has a state no vessel has: dropped, the controlled vessel 1 becomes 0.
    Touch(world / "Quicksaves" / "Moon base.qks",
          R"({"globalTime": 7, "mainVesselId": 1, "vessels": [{"adress": "Moon", "state": 9}, {"adress": "Moon"}]})");
    // The text stops inside the list, so the parser fails and nothing of this save can be used.
    Touch(world / "Quicksaves" / "Broken.qks", R"({"vessels": [)");
    broken = world / "Quicksaves" / "Broken.qks";
  }
  fs::path broken;
};

TEST_F(SavesCommand, ListsEachSaveAndFailsOnTheOneThatCannotLoad) {
  auto r = apsis::testing::RunProgram({"saves"}, {userDir});
  // One save that cannot load makes the whole command exit 1, yet the other saves are still
  // listed.
  EXPECT_EQ(r.exitCode, 1) << r.all();
  EXPECT_NE(r.out.find("Persistant\t42.5 s\t0 vessels\tno controlled vessel\n"), std::string::npos) << r.out;
  // The file holds two vessels and one is dropped, hence "1 vessels". The skipped vessel is
  // numbered by its place in the file, the controlled one by its place after the drop, so both
  // lines say 0 and mean different vessels.
  EXPECT_NE(r.out.find("Moon base\t7.0 s\t1 vessels\tcontrolled vessel 0\n"
                       "\tvessel 0 is skipped: vessels[0].state: is not a vessel state\n"),
            std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("Broken\tcannot be loaded: not valid JSON"), std::string::npos) << r.out;

  r = apsis::testing::RunProgram({"saves", "--world", "../x"}, {userDir});
  EXPECT_NE(r.exitCode, 0);
  EXPECT_FALSE(fs::exists(userDir / "Saving" / "Worlds" / "..x")) << "listing makes no world";
}

TEST_F(SavesCommand, ValidateChecksTheWorld) {
  auto r = apsis::testing::RunProgram({"validate"}, {userDir});
  EXPECT_EQ(r.exitCode, 1) << r.all();
  EXPECT_NE(r.out.find(broken.string() + ": not valid JSON"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("Moon base.qks: vessel 0 is skipped"), std::string::npos) << r.out;
  // The sound save checked by its own path gives 0, so the 1 above comes from its neighbours.
  r = apsis::testing::RunProgram({"validate", (userDir / "Saving" / "Worlds" / "main" / "Persistant.qks").string()}, {userDir});
  EXPECT_EQ(r.exitCode, 0) << r.all();
}

}  // namespace
