// The flight program's sandbox and its binding, on a recording host: the clock and waits, the
// commands, and programs that must stop with a clear error rather than hang or crash.
#include "flight/program/flight_program.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

namespace apsis {
namespace {

// Runs short Lua programs through FlightProgram against a host that writes commands down as text
// and answers from fixed rules. A test loads a program, then calls Step with a VesselReadout whose
// clock and altitude it moves itself, so no physics or real time is involved. Data reaches the
// program through that readout and the host's return values, and comes back through TakeOutput,
// state, error and the calls list. The host never changes the readout, so a command such as
// engines(true) leaves vessel.engines_on false. Queries and UseAll leave no entry in calls, so
// their effect shows only in the printed output.
struct RecordingHost : ProgramHost {
  std::vector<std::string> calls;
  void SetThrottle(double raw) override { calls.push_back("throttle " + std::to_string(raw)); }
  void SetEngines(bool on) override { calls.push_back(on ? "engines on" : "engines off"); }
  void Steer(double angle) override { calls.push_back("steer " + std::to_string(static_cast<int>(angle))); }
  void StopSteering() override { calls.push_back("steer off"); }
  void SetRcs(bool on) override { calls.push_back(on ? "rcs on" : "rcs off"); }
  int Stage() override {
    calls.push_back("stage");
    return 1;
  }
  bool UsePart(const std::string& name) override {
    calls.push_back("use " + name);
    return name == "Parachute";
  }
  // Accepts phases below 3, so one program sees both answers: warp(2) gives true and warp(6)
  // false. Phase 0 is what a finished timed warp sends.
  bool Warp(int phase) override {
    calls.push_back("warp " + std::to_string(phase));
    return phase < 3;
  }
  // The false answer means no warp took place, so the program has to wait on the readout's clock.
  // Seconds are cut to a whole number to keep the expected text exact.
  bool WarpWithin(double seconds) override {
    calls.push_back("warp within " + std::to_string(static_cast<int>(seconds)));
    return false;
  }
  bool TargetBody(const std::string& name) override {
    calls.push_back("target " + name);
    return name == "Luma";
  }
  bool TargetVessel(int number) override {
    calls.push_back("target vessel " + std::to_string(number));
    return number == 1;
  }
  void ClearTarget() override { calls.push_back("no target"); }
  bool SwitchVessel(int number) override {
    calls.push_back("switch " + std::to_string(number));
    return number == 1;
  }
  void Translate(double x, double y) override {
    calls.push_back("translate " + std::to_string(static_cast<int>(x)) + " " + std::to_string(static_cast<int>(y)));
  }
  int UseAll(const std::string& name) override { return name == "Landing Leg" ? 2 : 0; }
  std::optional<BodyReading> Body(const std::string& name) override {
    if (name != "Luma") return std::nullopt;
    BodyReading b;
    b.name = name;
    b.parent = "Verda";
    b.soi = 1.2e6;
    return b;
  }
  std::vector<TrajectorySegment> Trajectory() override {
    // The infinite value in the second segment must reach Lua as math.huge, and the third number
    // of each becomes the field "end".
    return {{"Verda", 0, 500, 40000, 6e6, "encounter"}, {"Luma", 500, 900, 12000, HUGE_VAL, "escape"}};
  }
  std::optional<double> Terrain(const std::string& body, double angle) override {
    // An empty result reaches the program as nil, not as an error.
    if (body != "Luma") return std::nullopt;
    return angle * 10;
  }
};

// Steps the program on a clock of 50 steps a second until it ends or `seconds` pass; the steps taken.
int StepFor(FlightProgram& p, VesselReadout& r, double seconds) {
  int steps = 0;
  // Step runs before the clock is checked, so a program gets at least one step, and the step that
  // ends it is not counted. The time limit turns a program that never finishes into a failed
  // expectation on its state.
  while (p.Step(r) == FlightProgram::State::Running && r.time < seconds) {
    r.time += 0.02;
    // Altitude climbs 1 per step, or 50 per second, which lets altitude conditions be worked out
    // from time: 60 is reached at 1.2 s.
    r.altitude += 1;
    ++steps;
  }
  return steps;
}

// wait(1) ends near altitude 50 and wait_until near 100, so the upper bound of 103 shows the
// condition is tested on nearly every step. Rounding the printed time hides the drift from adding
// 0.02 repeatedly.
TEST(FlightProgram, WaitsFollowTheGameClockAndCommandsReachTheHost) {
  RecordingHost host;
  FlightProgram p(host);
  ASSERT_TRUE(p.LoadText(R"(
    throttle(0.5) engines(true) print("staged", stage())
    wait(1)
    print("after", math.floor(vessel.time + 0.5))
    wait_until(function() return vessel.altitude >= 100 end)
    steer(45) steer() rcs(true)
    print(use("Parachute"), use("Nothing"), warp(2), warp(6), vessel.situation, vessel.engines_on)
    throttle(7)
  )",
                         "test.lua"));
  VesselReadout r;
  r.situation = "flying";
  StepFor(p, r, 100);
  EXPECT_EQ(p.state(), FlightProgram::State::Finished) << p.error();
  EXPECT_GE(r.altitude, 100);
  EXPECT_LT(r.altitude, 103);
  EXPECT_EQ(p.TakeOutput(), "staged\t1\nafter\t1\ntrue\tfalse\ttrue\tfalse\tflying\tfalse\n");
  // The order also pins Lua's left-to-right argument evaluation in the print. steer() without an
  // angle becomes "steer off", and throttle(7) arrives clamped to 1.
  const std::vector<std::string> expected{"throttle 0.500000", "engines on", "stage",   "steer 45",
                                          "steer off",         "rcs on",     "use Parachute", "use Nothing",
                                          "warp 2",            "warp 6",     "throttle 1.000000"};
  EXPECT_EQ(host.calls, expected);
}

TEST(FlightProgram, WarpsToATimeOrAnApsisAndEndsTheWarpThere) {
  // This host never warps: the program then waits the time out at normal speed, and always ends
  // its warp on arrival.
  RecordingHost host;
  FlightProgram p(host);
  ASSERT_TRUE(p.LoadText(R"(
    warp_to(2)
    print(vessel.time >= 2, vessel.time < 2.05)
    print(warp_to_apoapsis(), warp_to_periapsis(1))
  )",
                         "test.lua"));
  VesselReadout r;
  r.timeToApoapsis = INFINITY;  // escaping: there is no apoapsis to warp to
  // With a lead of 1 the warp covers 3 - 1 = 2 seconds. As this value never falls, the wait can
  // end only by the clock passing the arrival time worked out at the start.
  r.timeToPeriapsis = 3;        // fixed here: a real readout counts down
  StepFor(p, r, 100);
  EXPECT_EQ(p.state(), FlightProgram::State::Finished) << p.error();
  EXPECT_EQ(p.TakeOutput(), "true\ttrue\nfalse\ttrue\n");
  EXPECT_GE(r.time, 4);  // two seconds ahead, less one of lead
  // The apoapsis call adds nothing here: it returns false before asking the host. Each real warp
  // asks once and then sends phase 0.
  const std::vector<std::string> expected{"warp within 2", "warp 0", "warp within 2", "warp 0"};
  EXPECT_EQ(host.calls, expected);
}

// The target is set by body name or vessel number and read as target.NAME: nil without one, and the
// port readings nil while either vessel lacks a free port.
TEST(FlightProgram, TargetVesselsSwitchAndTranslateReachTheHost) {
  RecordingHost host;
  FlightProgram p(host);
  ASSERT_TRUE(p.LoadText(R"(
    print(target.name, target.distance, target.port_x)
    print(target("Luma"), target("Nowhere"), target(1), target(7), target(nil))
    print(switch_vessel(1), switch_vessel(2), vessel.number)
    translate(1, -2) translate()
    wait(0)
    print(target.name, target.distance, target.y, target.port_distance)
    local v = vessels()
    print(#v, v[1].number, v[1].body, v[1].distance, v[1].parts, v[1].docking_port)
  )",
                         "test.lua"));
  VesselReadout r;
  r.number = 3;
  // The first step stops at wait(0), which yields even for zero seconds. The readout is changed
  // between the two steps, so the second half of the program must see the new target and vessel
  // list.
  ASSERT_EQ(p.Step(r), FlightProgram::State::Running) << p.error();
  r.target.present = true;
  r.target.name = "vessel 1";
  r.target.distance = 5;
  r.target.y = 4;
  // In order: number, body, distance, parts and docking port. Distance prints as 5.0 because it is
  // a float, while the counts stay integers.
  r.others = {{1, "Verda", 5, 7, true}};
  EXPECT_EQ(p.Step(r), FlightProgram::State::Finished) << p.error();
  EXPECT_EQ(p.TakeOutput(),
            "nil\tnil\tnil\ntrue\tfalse\ttrue\tfalse\ttrue\ntrue\tfalse\t3\n"
            "vessel 1\t5.0\t4.0\tnil\n1\t1\tVerda\t5.0\t7\ttrue\n");
  // Compared before the loop below, which reuses the same host.
  const std::vector<std::string> expected{"target Luma", "target Nowhere",  "target vessel 1", "target vessel 7",
                                          "no target",   "switch 1",        "switch 2",        "translate 1 -2",
                                          "translate 0 0"};
  EXPECT_EQ(host.calls, expected);

  // 0/0 is NaN, which must be refused before the host casts it to int, a conversion with no
  // defined result.
  for (const char* bad : {"target.name = 'x'", "print(target.speed)", "translate(0/0, 1)", "switch_vessel('a')"}) {
    FlightProgram q(host);
    ASSERT_TRUE(q.LoadText(bad, "bad.lua"));
    EXPECT_EQ(q.Step(r), FlightProgram::State::Failed) << bad;
    // rfind with position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(q.error().rfind("bad.lua:1:", 0), 0u) << q.error();
  }
}

// The stop function ends the five-second warp at altitude 60, after 60 steps, so the rounded time
// is 120 hundredths. The last line then fails on purpose, which also shows that text printed
// before a failure can still be taken.
TEST(FlightProgram, AWarpEndsEarlyOnItsStopAndBodiesTrajectoriesAndTheGroundAreRead) {
  RecordingHost host;
  FlightProgram p(host);
  ASSERT_TRUE(p.LoadText(R"(
    warp_to(5, function() return vessel.altitude >= 60 end)
    print(vessel.altitude, math.floor(time() * 100 + 0.5))
    local moon = body("Luma")
    print(moon.name, moon.parent, moon.soi, body("Nowhere"), use_all("Landing Leg"), use_all("Nothing"))
    local t = trajectory()
    print(#t, t[1].exit, t[1]["end"], t[2].body, t[2].apoapsis == math.huge, t[2].exit)
    print(terrain(1.5), terrain(1.5, "Luma"), terrain(1, "Helia"))
    warp_to(6, 7)
  )",
                         "stop.lua"));
  VesselReadout r;
  r.body = "Verda";  // terrain() without a body reads the vessel's
  StepFor(p, r, 100);
  EXPECT_EQ(p.state(), FlightProgram::State::Failed);
  EXPECT_EQ(p.error().rfind("stop.lua:9:", 0), 0u) << p.error();
  EXPECT_NE(p.error().find("stop must be a function"), std::string::npos) << p.error();
  EXPECT_EQ(p.TakeOutput(), "60.0\t120\nLuma\tVerda\t1200000.0\tnil\t2\t0\n2\tencounter\t500.0\tLuma\ttrue\tescape\n"
                            "nil\t15.0\tnil\n");
}

// Each of these stops the flight with its file and line and a message, never a hang or a crash.
TEST(FlightProgram, BadProgramsFailWithFileAndLine) {
  struct Case {
    const char* name;
    const char* text;
    // The error must begin with this text, whereas message may appear anywhere in it.
    const char* where;
    const char* message;
  } cases[] = {
      {"syntax error", "throttle(1)\nif then\n", "bad.lua:2:", "unexpected"},
      {"endless loop", "wait(0.1)\nlocal n = 0\nwhile true do n = n + 1 end\n", "bad.lua:3:", "without waiting"},
      {"unbounded memory", "local t = {}\nfor i = 1, 1e9 do t[i] = string.rep('x', 100) .. i end\n", "bad.lua:2:",
       "MB of memory"},
      {"no processes", "os.execute('touch /tmp/apsis-pwned')\n", "bad.lua:1:", "os"},
      {"no files", "io.open('/etc/passwd')\n", "bad.lua:1:", "io"},
      {"no loading", "load('return 1')()\n", "bad.lua:1:", "load"},
      {"no require", "require('os')\n", "bad.lua:1:", "require"},
      {"fail", "wait(0.5)\nfail('too low')\n", "bad.lua:2:", "too low"},
      {"error object", "error({})\n", "bad.lua:1:", "table"},
      {"unknown reading", "print(vessel.warp_drive)\n", "bad.lua:1:", "warp_drive"},
      {"read-only readout", "vessel.altitude = 5\n", "bad.lua:1:", "cannot be set"},
      {"bad argument", "throttle('full')\n", "bad.lua:1:", "number"},
      {"bad wait", "wait('soon')\n", "bad.lua:1:", "wait"},
      {"bad warp time", "warp_to(nil)\n", "bad.lua:1:", "warp_to"},
      {"bad warp lead", "warp_to_apoapsis('early')\n", "bad.lua:1:", "lead"},
      {"warp helper is private", "warp_within(10)\n", "bad.lua:1:", "warp_within"},
      {"bad terrain angle", "terrain(0/0)\n", "bad.lua:1:", "finite"},
  };
  for (const Case& c : cases) {
    RecordingHost host;
    // Small limits, 8 MiB of memory and 2,000,000 instructions per step, make the runaway cases
    // end quickly. The memory case keeps over 100 new bytes a round, so it fills 8 MiB within
    // about 83,000 rounds and meets that limit before the instruction one.
    FlightProgram p(host, 8u << 20, 2'000'000);
    VesselReadout r;
    // A syntax error already fails in LoadText, so there is nothing to step. Cases that begin with
    // a wait fail in a later step, which checks that limits and line numbers still hold after a
    // resume.
    if (p.LoadText(c.text, "bad.lua")) StepFor(p, r, 60);
    EXPECT_EQ(p.state(), FlightProgram::State::Failed) << c.name;
    EXPECT_EQ(p.error().rfind(c.where, 0), 0u) << c.name << ": " << p.error();
    EXPECT_NE(p.error().find(c.message), std::string::npos) << c.name << ": " << p.error();
  }
}

TEST(FlightProgram, AProgramThatWaitsInALoopRunsOnAndAMissingFileIsNamed) {
  RecordingHost host;
  // The inner loop makes 2000 × 100 = 200,000 rounds, above the 100,000 budget even at one
  // instruction each, but only 100 rounds fall between waits. The test passes only if the count
  // starts afresh on each step. The table reuses its 100 slots, so memory stays small.
  FlightProgram p(host, 1u << 20, 100'000);
  // Far more instructions in all than one step's budget, but a wait in every round.
  ASSERT_TRUE(p.LoadText("local t = {}\nfor i = 1, 2000 do\n  for j = 1, 100 do t[j] = i * j end\n  wait(0)\nend\n", "long.lua"));
  VesselReadout r;
  // 2000 waits at 0.02 s need about 40 seconds of game time, far inside the limit.
  StepFor(p, r, 1000);
  EXPECT_EQ(p.state(), FlightProgram::State::Finished) << p.error();

  FlightProgram missing(host);
  EXPECT_FALSE(missing.LoadFile("/nonexistent/orbit.lua"));
  EXPECT_NE(missing.error().find("/nonexistent/orbit.lua"), std::string::npos);
}

}  // namespace
}  // namespace apsis
