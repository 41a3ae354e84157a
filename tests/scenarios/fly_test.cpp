// Shipped designs flown by the shipped programs through "apsis fly", as a player would run it, and
// the command's answers to programs and command lines that must be refused.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "scenarios/fly_run.hpp"
#include "support/program_run.hpp"
#include "support/temp_folder.hpp"

namespace apsis {
namespace {

using scenarios::Blueprint;
using scenarios::Fly;
using scenarios::Program;
using scenarios::Report;
using testing::RunProgram;

const std::string kFixtures = APSIS_SOURCE_DIR "/tests/fixtures/programs/";

TEST(FlyScenario, TheSoundingRocketHopsAndComesDownWholeUnderItsParachute) {
  // The program fails the flight itself on a touchdown over 8 m/s or a rocket that does not stay down.
  const auto run = Fly("Sounding Rocket", "hop.lua");
  ASSERT_EQ(run.exitCode, 0) << run.all();
  const auto r = Report(run);
  EXPECT_EQ(r["outcome"], "finished");
  EXPECT_EQ(r["situation"], "landed");
  EXPECT_EQ(r["parts_lost"], 0);
  EXPECT_GT(r["parts_at_start"].get<int>(), 0);
  EXPECT_GT(r["max_altitude"].get<double>(), 1000);
  // Standing on the ground it is bound, its path's top where it stands: not escaping (-1).
  EXPECT_GT(r["apoapsis"].get<double>(), 0);
  EXPECT_LT(r["apoapsis"].get<double>(), 1000);
  EXPECT_GT(r["stages"][1]["delta_v"].get<double>(), 200);  // a nine-second burn
  EXPECT_NE(run.err.find("touching down at"), std::string::npos);
}

TEST(FlyScenario, TheSameFlightTwiceGivesTheSameReport) {
  // The orbit flight also warps: the rails and the way back to real time are deterministic too.
  for (const auto& [design, program] : {std::pair{"Sounding Rocket", "hop.lua"}, {"Two-Stage Orbiter", "orbit.lua"}}) {
    auto once = [&] {
      const auto run = Fly(design, program);
      EXPECT_EQ(run.exitCode, 0) << run.all();
      auto r = Report(run);
      r.erase("times_real_time");  // the one figure of the machine, not of the flight
      return r.dump();
    };
    EXPECT_EQ(once(), once()) << design;
  }
}

TEST(FlyScenario, WithoutAProgramTheDesignBurnsAtFullThrottleAndTheTelemetryIsWritten) {
  testing::TempFolder folder("fly");
  const std::string csv = (folder.path() / "flight.csv").string();
  const auto run = RunProgram({"fly", Blueprint("Sounding Rocket"), "--until", "5", "--telemetry", csv});
  ASSERT_EQ(run.exitCode, 0) << run.all();
  EXPECT_NE(run.out.find("outcome: thrust test"), std::string::npos) << run.out;
  std::ifstream in(csv);
  std::string header, line;
  ASSERT_TRUE(std::getline(in, header));
  EXPECT_EQ(header.rfind("time,altitude,", 0), 0u);
  int rows = 0;
  while (std::getline(in, line)) ++rows;
  EXPECT_GE(rows, 5);
  EXPECT_LE(rows, 7);
}

TEST(FlyScenario, BadProgramsEndTheFlightWithExitOneAndTheirFileAndLine) {
  std::filesystem::remove("/tmp/apsis-program-ran");
  const struct {
    const char* file;
    const char* message;
  } cases[] = {
      {"endless.lua", "endless.lua:3: the program ran"},
      {"hoard.lua", "hoard.lua:5: the program used more than"},
      {"shell.lua", "shell.lua:1: attempt to index a nil value (global 'os')"},
      {"syntax.lua", "syntax.lua:2: unexpected symbol"},
  };
  for (const auto& c : cases) {
    const auto run =
        RunProgram({"fly", Blueprint("Sounding Rocket"), "--program", kFixtures + c.file, "--report", "json"});
    EXPECT_EQ(run.exitCode, 1) << c.file << "\n" << run.all();
    EXPECT_NE(run.err.find(c.message), std::string::npos) << c.file << "\n" << run.err;
  }
  EXPECT_FALSE(std::filesystem::exists("/tmp/apsis-program-ran"));
}

TEST(FlyScenario, ABadCommandLineIsExitTwo) {
  const std::vector<std::vector<std::string>> lines = {
      {"fly"},
      {"fly", Blueprint("No Such Design")},
      {"fly", Blueprint("Sounding Rocket"), "--report", "xml"},
      {"fly", Blueprint("Sounding Rocket"), "--until", "-3"},
      {"fly", Blueprint("Sounding Rocket"), "--program", "/nonexistent.lua"},
  };
  for (const auto& args : lines) EXPECT_EQ(RunProgram(args).exitCode, 2) << args.back();
}

}  // namespace
}  // namespace apsis
