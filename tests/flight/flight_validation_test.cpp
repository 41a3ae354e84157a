/*
 * Runs the program's validate command and checks what a template author would see: exit code 0 for
 * the shipped templates, and 1 with precise messages for a deliberately broken fixture.
 */
#include <gtest/gtest.h>

#include "support/program_run.hpp"

namespace apsis::test {
namespace {

// A plain substring search, so extra output and the order of the messages do not matter.
bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

TEST(FlightValidation, ShippedTemplatesPassAndABrokenOneIsReportedByFileAndMember) {
  auto shipped = apsis::testing::RunProgram({"validate"});
  EXPECT_EQ(shipped.exitCode, 0) << shipped.all();

  const std::string file = std::string(APSIS_SOURCE_DIR) + "/tests/fixtures/flight/Templates/Broken Tank.json";
  auto run = apsis::testing::RunProgram({"validate", file});
  EXPECT_EQ(run.exitCode, 1);
  const std::string out = run.out;
  const std::string at = file + ": Broken Tank ";
  // Each message must carry the file path, the template's name and the full member path, with
  // indexes counted from 0. Index 7 is reported, for instance, because a table of 2 has only
  // entries 0 and 1.
  for (const std::string& line : {
           at + "Part.onPartUsed[0]: no operation Wobble on MoveModule",
           at + "ValuesModule.values[0].methodsHolder[1]: no operation SetMas(float) on Part",
           at + "ValuesModule.links[0].b: index 7 is outside the values table of 2",
           at + "LinkModule.types: 1 types for 2 modifiers",
           at + "MoveModule.animationTime: is not a duration of 0 or more seconds",
           at + "MoveModule.animationElements[0].transform: names nothing in this template",
           at + "MoveModule.animationElements[1].type: unknown element type 12",
           at + "MoveModule.targetTime: refers to no ValuesModule (valuesHolder)",
           at + "ValuesModule.values[0]: value listeners form a cycle: entry 0 -> entry 1 -> entry 0",
           at + "ResourceModule.resourceType: is no resource type",
           at + "EngineModule.interstagePath: is empty: the engine counts as covered and can never start",
       })
    EXPECT_TRUE(Has(out, line)) << "missing: " << line << "\n" << out;
}

}  // namespace
}  // namespace apsis::test
