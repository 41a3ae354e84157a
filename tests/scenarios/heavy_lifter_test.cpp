// The Heavy Lifter flown by its program through "apsis fly": its payload reaches a low orbit above
// the start body's air and holds it once round, the core stage dropped on the way.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "support/program_run.hpp"

namespace apsis {
namespace {

TEST(HeavyLifterScenario, ThePayloadReachesALowOrbitAboveTheAir) {
  const std::string data = APSIS_SOURCE_DIR "/data/";
  const auto run = testing::RunProgram({"fly", data + "Blueprints/Heavy Lifter.bp", "--program",
                                        data + "Programs/heavy.lua", "--report", "json", "--until", "3000"});
  ASSERT_EQ(run.exitCode, 0) << run.all();
  const auto r = nlohmann::json::parse(run.out, nullptr, false);
  ASSERT_FALSE(r.is_discarded()) << run.out;
  EXPECT_EQ(r["outcome"], "finished");
  EXPECT_EQ(r["situation"], "in orbit");
  EXPECT_EQ(r["body"], "Verda");
  // The air ends at 30 km; a low orbit stays below 60 km.
  EXPECT_GT(r["periapsis"].get<double>(), 30000);
  EXPECT_LT(r["apoapsis"].get<double>(), 60000);
  // At most the core stage and its boosters, which fall back: the upper stage and payload stay whole.
  EXPECT_LE(r["parts_lost"].get<int>(), 6);
  EXPECT_NE(run.err.find("upper stage at"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("after one orbit"), std::string::npos) << run.err;
}

}  // namespace
}  // namespace apsis
