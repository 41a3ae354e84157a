// The Lander flown by its program through "apsis fly": a hop of a few hundred metres off the pad
// and a powered descent back onto it, slow enough that it stands whole on its legs.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "support/program_run.hpp"

namespace apsis {
namespace {

TEST(LanderScenario, ItHopsAndSetsItselfDownOnItsEngine) {
  const std::string data = APSIS_SOURCE_DIR "/data/";
  const auto run = testing::RunProgram({"fly", data + "Blueprints/Lander.bp", "--program", data + "Programs/lander.lua",
                                        "--report", "json", "--until", "120"});
  // The program fails the flight itself on a touchdown over 3 m/s or running dry in the air.
  ASSERT_EQ(run.exitCode, 0) << run.all();
  const auto r = nlohmann::json::parse(run.out, nullptr, false);
  ASSERT_FALSE(r.is_discarded()) << run.out;
  EXPECT_EQ(r["outcome"], "finished");
  EXPECT_EQ(r["situation"], "landed");
  EXPECT_EQ(r["parts_lost"], 0);
  EXPECT_GT(r["max_altitude"].get<double>(), 200);
  EXPECT_GT(r["fuel_left"].get<double>(), 0);
  EXPECT_NE(run.err.find("touching down at"), std::string::npos) << run.err;
}

}  // namespace
}  // namespace apsis
