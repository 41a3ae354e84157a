/*
 * Checks the blueprint validator at two levels: first the function that turns a text into a list
 * of messages, then the built program run on real files. The first test supplies its own part
 * lookup, so it pins the wording without the game's part data; the second pins the exit code and
 * the order of the printed lines.
 */
#include "app/blueprint_validation.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "support/program_run.hpp"
#include "support/temp_folder.hpp"

namespace apsis {
namespace {

using app::CheckBlueprintText;
using ::testing::ElementsAre;
using ::testing::StartsWith;
using BlueprintValidation = testing::UserDirTest;

TEST(BlueprintCheck, ReportsUnknownPartsAndTextsThatAreNoBlueprints) {
  PartData capsule;
  // Two skins make 0 and 1 the valid skinId values, which the last check below relies on.
  capsule.skins.skins.resize(2);
  auto known = [&](const std::string& name) -> const PartData* {
    // Both names give the same part, and any other name gives null, which the validator reports as
    // unknown.
    return name == "Capsule" || name == "Old Capsule" ? &capsule : nullptr;
  };
  EXPECT_TRUE(CheckBlueprintText(R"({"parts": [{"partName": "Capsule"}, {"partName": "Old Capsule"}]})",
                                 "ok.bp", known)
                  .empty());
  EXPECT_THAT(
      CheckBlueprintText(R"({"parts": [{"partName": "Capsule"}, {"partName": "Warp"}, {}]})", "a.bp", known),
      ElementsAre("a.bp: parts[1]: unknown part name \"Warp\"", "a.bp: parts[2]: unknown part name \"\""));
  EXPECT_THAT(CheckBlueprintText(R"({"parts": [{"partName": "Capsule", "posi)", "cut.bp", known),
              ElementsAre(StartsWith("cut.bp: not valid JSON")));
  // The wrongly typed skinId is the only message expected, although this part has no name either.
  EXPECT_THAT(CheckBlueprintText(R"({"parts": [{"skinId": "2"}]})", "typed.bp", known),
              ElementsAre("typed.bp: parts[0].skinId: is not a number"));
  // Index 1 is the last valid skin and passes; 2147483647, the largest 32-bit int, must be
  // reported rather than wrap around.
  EXPECT_THAT(CheckBlueprintText(R"({"parts": [{"partName": "Capsule", "skinId": 1},
                                                {"partName": "Capsule", "skinId": 2147483647}]})",
                                 "skins.bp", known),
              ElementsAre("skins.bp: parts[1].skinId: Capsule has skins 0 to 1, not 2147483647"));
}

TEST_F(BlueprintValidation, TheProgramNamesEachBadFileAndFails) {
  Touch(userDir / "good.bp", R"({"parts": []})");
  Touch(userDir / "cut.bp", R"({"saveName": "", "parts": [)");
  Touch(userDir / "unknown.bp", R"({"parts": [{"partName": "No Such Part 1"}, {"partName": "No Such Part 2"}]})");
  // Lines are appended to the caller's vector, so it has to be cleared between runs.
  auto run = [](std::vector<std::string> files, std::vector<std::string>& lines) {
    files.insert(files.begin(), "validate");
    const testing::ProgramRun r = testing::RunProgram(files);
    std::istringstream out(r.out);
    for (std::string line; std::getline(out, line);) lines.push_back(line);
    return r.exitCode;
  };
  std::vector<std::string> lines;
  EXPECT_EQ(run({(userDir / "good.bp").string()}, lines), 0);

  lines.clear();
  EXPECT_NE(run({(userDir / "good.bp").string(), (userDir / "cut.bp").string(), (userDir / "unknown.bp").string()},
                lines),
            0);
  // ElementsAre fixes count and order: nothing for the good file, then one line for the cut file
  // and one for each unknown part, so a bad file does not stop the ones after it.
  EXPECT_THAT(lines,
              ElementsAre(StartsWith((userDir / "cut.bp").string() + ": not valid JSON"),
                          StartsWith((userDir / "unknown.bp").string() + ": parts[0]: unknown part name"),
                          StartsWith((userDir / "unknown.bp").string() + ": parts[1]: unknown part name")));
}

}  // namespace
}  // namespace apsis
