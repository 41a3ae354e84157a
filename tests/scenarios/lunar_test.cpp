// The moon trip flown as a player would run it: the shipped Lunar Lander under lunar.lua through
// "apsis fly", to the moon's sphere of influence, down on its legs, and home under its parachute.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "placed_flight.hpp"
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

using WarpDown = testing::PlacedFlight;

// The game ends a warp where the path comes down to the body's warp height. A program warping
// towards a time beyond that point must go on in real time there, not ask for the warp again each
// frame while the clock stands still.
TEST_F(WarpDown, AWarpPastTheWarpHeightGoesOnInRealTimeFromThere) {
  Launch(std::filesystem::path(APSIS_SOURCE_DIR) / "data/Blueprints/Sounding Rocket.bp");
  Planet* home = Body("Verda");
  // Falling from 6 500 km to an 8.7 km periapsis, as on the way home from the moon (it stood still
  // at 20 104 s, just above the warp height, before warps were kept short of that point).
  const double ra = 6.5e6, rp = home->Radius() + 8654;
  const double speed = std::sqrt(home->mass * 2 * rp / (ra * (ra + rp)));
  Place({{home->Name(), Double3(0, ra, 0), Double3(speed, 0, 0)}}, 100);
  FlightProgram program(flight_.link());
  ASSERT_TRUE(program.LoadText("warp_to(time() + 30000, function() return vessel.altitude < 29000 end)\n"
                               "print(math.floor(vessel.altitude / 1000))\n",
                               "down.lua"));
  FlightProgram::State state = FlightProgram::State::Running;
  int frames = 0;
  for (; frames < 20000 && state == FlightProgram::State::Running; ++frames) state = flight_.Step(&program);
  ASSERT_EQ(state, FlightProgram::State::Finished) << "stuck at " << controller().globalTime << " s";
  EXPECT_EQ(program.TakeOutput(), "28\n");
  EXPECT_FALSE(Ref::timeWarping);
  EXPECT_GT(controller().globalTime, 20000);
  EXPECT_LT(frames, 5000) << "warped most of the way";
}

}  // namespace
}  // namespace apsis
