/*
 * Checks blueprint validation at two levels: CheckBlueprintText called directly with a chosen set
 * of part names, and the built program run with its validate command on files in a temporary
 * folder. Both must give one line for each problem, opening with the file and the place in it.
 */
#include "save/blueprint_validation.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>

#include "temp_user_dir.hpp"

namespace apsis {
namespace {

using ::testing::ElementsAre;
using ::testing::StartsWith;
using BlueprintValidation = testing::TempUserDir;

TEST(BlueprintCheck, ReportsUnknownPartsAndTextsThatAreNoBlueprints) {
  // Stands in for the part list, so the results do not depend on which parts are shipped.
  auto known = [](const std::string& name) { return name == "Capsule" || name == "Old Capsule"; };
  EXPECT_TRUE(CheckBlueprintText(R"({"parts": [{"partName": "Capsule"}, {"partName": "Old Capsule"}]})",
                                 "ok.bp", known)
                  .empty());
  // The check goes on after the first unknown part, and a part without a partName counts as one
  // with the empty name.
  EXPECT_THAT(
      CheckBlueprintText(R"({"parts": [{"partName": "Capsule"}, {"partName": "Warp"}, {}]})", "a.bp", known),
      ElementsAre("a.bp: parts[1]: unknown part name \"Warp\"", "a.bp: parts[2]: unknown part name \"\""));
  EXPECT_THAT(CheckBlueprintText(R"({"parts": [{"partName": "Capsule", "posi)", "cut.bp", known),
              ElementsAre(StartsWith("cut.bp: not valid JSON")));
  EXPECT_THAT(CheckBlueprintText(R"({"parts": [{"skinId": "2"}]})", "typed.bp", known),
              ElementsAre("typed.bp: parts[0].skinId: is not a number"));
}

TEST_F(BlueprintValidation, TheProgramNamesEachBadFileAndFails) {
  Touch(dir / "good.bp", R"({"parts": []})");
  Touch(dir / "cut.bp", R"({"saveName": "", "parts": [)");
  Touch(dir / "unknown.bp", R"({"parts": [{"partName": "No Such Part 1"}, {"partName": "No Such Part 2"}]})");
  // Error output is thrown away, so only lines on standard output are collected. They are added to
  // the caller's list, which must be cleared between runs, and each keeps its newline.
  auto run = [&](const std::string& files, std::vector<std::string>& lines) {
    std::string command = std::string(APSIS_PROGRAM) + " validate " + files + " 2>/dev/null";
    FILE* out = ::popen(command.c_str(), "r");
    char buf[4096];
    while (std::fgets(buf, sizeof buf, out)) lines.emplace_back(buf);
    return WEXITSTATUS(::pclose(out));
  };
  std::vector<std::string> lines;
  EXPECT_EQ(run((dir / "good.bp").string(), lines), 0);

  lines.clear();
  std::string all =
      (dir / "good.bp").string() + " " + (dir / "cut.bp").string() + " " + (dir / "unknown.bp").string();
  EXPECT_NE(run(all, lines), 0);
  // The good file adds no line, and the others follow the order of the arguments.
  EXPECT_THAT(lines,
              ElementsAre(StartsWith((dir / "cut.bp").string() + ": not valid JSON"),
                          StartsWith((dir / "unknown.bp").string() + ": parts[0]: unknown part name"),
                          StartsWith((dir / "unknown.bp").string() + ": parts[1]: unknown part name")));
}

}  // namespace
}  // namespace apsis
