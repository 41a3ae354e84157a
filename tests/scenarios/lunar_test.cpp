// The moon trip flown as a player would run it: the shipped Lunar Lander under lunar.lua through
// "apsis fly", to the moon's sphere of influence, down on its legs, and home under its parachute.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "support/program_run.hpp"

namespace apsis {
namespace {

TEST(LunarScenario, TheLanderStandsOnTheMoonAndComesHomeWhole) {
  const std::string data = APSIS_SOURCE_DIR "/data/";
  const auto run = testing::RunProgram(
      {"fly", data + "Blueprints/Lunar Lander.bp", "--program", data + "Programs/lunar.lua", "--report", "json"});
  ASSERT_EQ(run.exitCode, 0) << run.all();
  const auto r = nlohmann::json::parse(run.out, nullptr, false);
  ASSERT_FALSE(r.is_discarded()) << run.out;
  EXPECT_EQ(r["outcome"], "finished");

  // Out through the moon's sphere of influence and back.
  EXPECT_EQ(r["bodies"], (std::vector<std::string>{"Verda", "Luma", "Verda"}));

  // Two touchdowns: on the moon, gently, the whole lander standing its ten seconds; then at home.
  const auto& touchdowns = r["touchdowns"];
  ASSERT_EQ(touchdowns.size(), 2u) << touchdowns.dump();
  const auto& moon = touchdowns[0];
  EXPECT_EQ(moon["body"], "Luma");
  EXPECT_LT(moon["speed"].get<double>(), 3);
  EXPECT_GE(moon["stood"].get<double>(), 10);
  const int lander = moon["parts"];
  EXPECT_EQ(lander, 6);  // engine, tank, two legs, probe core, parachute
  EXPECT_EQ(touchdowns[1]["body"], "Verda");
  EXPECT_LT(touchdowns[1]["speed"].get<double>(), 8);
  EXPECT_EQ(touchdowns[1]["parts"], lander);

  // Only the two dropped carrier stages are gone.
  EXPECT_EQ(r["situation"], "landed");
  EXPECT_EQ(r["body"], "Verda");
  EXPECT_EQ(r["parts_lost"].get<int>(), r["parts_at_start"].get<int>() - lander);
  EXPECT_EQ(r["stages"].size(), 4u);  // the pad, then the Titan, the Kestrel and the lander's Spark
}

}  // namespace
}  // namespace apsis
