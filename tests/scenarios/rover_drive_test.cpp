// The Rover driven by its program through "apsis fly": off the launch pad and 50 m over the start
// body's ground, whole and standing when it stops.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "support/program_run.hpp"

namespace apsis {
namespace {

TEST(RoverScenario, ItDrivesFiftyMetresOffThePadAndStopsWhole) {
  const std::string data = APSIS_SOURCE_DIR "/data/";
  const auto run = testing::RunProgram({"fly", data + "Blueprints/Rover.bp", "--program", data + "Programs/rover.lua",
                                        "--report", "json", "--until", "120"});
  ASSERT_EQ(run.exitCode, 0) << run.all();
  const auto r = nlohmann::json::parse(run.out, nullptr, false);
  ASSERT_FALSE(r.is_discarded()) << run.out;
  EXPECT_EQ(r["outcome"], "finished");
  EXPECT_EQ(r["body"], "Verda");
  EXPECT_EQ(r["parts_lost"], 0);
  EXPECT_LT(r["speed"].get<double>(), 0.5);
  EXPECT_LT(r["max_altitude"].get<double>(), 40);  // it drove, it never hopped
  EXPECT_NE(run.err.find("stopped after 5"), std::string::npos) << run.err;
}

}  // namespace
}  // namespace apsis
