// The Two-Stage Orbiter flown to orbit by its shipped program through "apsis fly": a gravity turn,
// staging at burnout, a warp to the top of the climb, the circularising burn, and once round on rails.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "scenarios/fly_run.hpp"

namespace apsis {
namespace {

constexpr double kAtmosphereTop = 30000;  // Verda's air (data/Planets/Verda.txt)

TEST(OrbitScenario, TheTwoStageOrbiterReachesALowOrbitThatHoldsOnceRound) {
  const auto run = scenarios::Fly("Two-Stage Orbiter", "orbit.lua");
  ASSERT_EQ(run.exitCode, 0) << run.all();
  const auto r = scenarios::Report(run);
  EXPECT_EQ(r["outcome"], "finished");
  EXPECT_EQ(r["situation"], "in orbit");
  EXPECT_EQ(r["body"], "Verda");
  EXPECT_GT(r["periapsis"].get<double>(), kAtmosphereTop);
  EXPECT_LT(r["apoapsis"].get<double>(), 2 * kAtmosphereTop);  // a low orbit, not a climb to nowhere
  // The orbiter keeps all four of its parts; only the spent first stage (engine, tank, separator)
  // is left behind to fall.
  EXPECT_EQ(r["vessel_parts"], 4);
  EXPECT_EQ(r["parts_lost"], 3);
  // Two burns: the first stage to its end, the second for the rest of the climb and the orbit.
  ASSERT_EQ(r["stages"].size(), 3u);
  EXPECT_EQ(r["stages"][1]["fuel_left"].get<double>(), 0);
  EXPECT_GT(r["stages"][1]["delta_v"].get<double>(), 1300);
  EXPECT_GT(r["stages"][2]["delta_v"].get<double>(), 600);
  EXPECT_GT(r["fuel_left"].get<double>(), 0);

  // The orbit the program reached, and the same orbit after a whole period under time warp.
  double apoapsis = 0, periapsis = 0;
  const auto at = run.err.find("in orbit: apoapsis");
  ASSERT_NE(at, std::string::npos) << run.err;
  ASSERT_EQ(std::sscanf(run.err.c_str() + at, "in orbit: apoapsis %lf m, periapsis %lf m", &apoapsis, &periapsis), 2);
  EXPECT_NEAR(r["apoapsis"].get<double>(), apoapsis, 100);
  EXPECT_NEAR(r["periapsis"].get<double>(), periapsis, 100);
  EXPECT_GT(r["flight_time"].get<double>(), 1000);  // one period is over twenty minutes
  // Once round it passed its apoapsis, between two frames of the warp.
  EXPECT_NEAR(r["max_altitude"].get<double>(), apoapsis, 100);
}

}  // namespace
}  // namespace apsis
