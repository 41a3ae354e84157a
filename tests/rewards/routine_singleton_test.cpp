// The routine helper: steps on the game clock, keys that refuse a second start until stopped, one
// helper that survives scene switches.
#include "rewards/routine_singleton.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "engine/engine.hpp"
#include "engine/node.hpp"

namespace apsis::rewards {
namespace {

// GoogleTest builds a new fixture for each test, so every test begins with its own engine and its
// clock at 0.
class RoutineTest : public ::testing::Test {
 protected:
  static constexpr double kFrame = 0.1;
  // Advances in whole frames until at least `seconds` have passed: 0.45 takes five frames and ends
  // near 0.5. The 1e-9 keeps rounding in the summed 0.1 steps from adding a frame. A positive span
  // needs a running clock, or the loop never ends.
  void Run(double seconds) {
    const double end = eng.time() + seconds - 1e-9;
    while (eng.time() < end) eng.Frame(kFrame);
  }
  // A routine that logs each step's game time and waits `wait` between its `steps` steps.
  Routine Counter(std::vector<double>& log, int steps, double wait) {
    // The log itself is the step counter, so entries left by an earlier routine count too, and the
    // log must outlive the routine. Returning nullopt ends it; a number is the wait before the
    // next step.
    return [this, &log, steps, wait]() -> std::optional<double> {
      log.push_back(eng.time());
      if (static_cast<int>(log.size()) >= steps) return std::nullopt;
      return wait;
    };
  }
  engine::Engine eng;
};

TEST_F(RoutineTest, StepsWaitOnTheGameClockAndStopWhilePaused) {
  std::vector<double> log;
  RoutineSingleton& r = RoutineSingleton::Instance();
  ASSERT_TRUE(r.RunSync("count", Counter(log, 3, 0.5)));
  ASSERT_EQ(log.size(), 1u);  // the first step runs at once
  EXPECT_DOUBLE_EQ(log[0], 0);
  eng.SetTimeScale(0);
  Run(0);
  // Counted frames, since Run() waits for game time to move. Twenty of them would cover the 0.5
  // wait four times over if the clock ran.
  for (int i = 0; i < 20; ++i) eng.Frame(kFrame);
  EXPECT_EQ(log.size(), 1u) << "paused: the routine waits";
  eng.SetTimeScale(1);
  Run(1.5);
  ASSERT_EQ(log.size(), 3u);
  EXPECT_NEAR(log[1] - log[0], 0.5, 1e-6);
  EXPECT_NEAR(log[2] - log[1], 0.5, 1e-6);
  // Done, but the key stays taken until stopped.
  EXPECT_TRUE(r.IsRunning("count"));
  EXPECT_FALSE(r.RunSync("count", Counter(log, 1, 0)));
  r.StopSync("count");
  EXPECT_TRUE(r.RunSync("count", Counter(log, 1, 0)));
  // Three old entries plus one from the restart; the refused start never ran its first step.
  EXPECT_EQ(log.size(), 4u);
}

TEST_F(RoutineTest, StoppingCancelsTheWaitingStep) {
  std::vector<double> a, b, c;
  RoutineSingleton& r = RoutineSingleton::Instance();
  r.RunSync("a", Counter(a, 10, 0.2));
  r.RunSync("b", Counter(b, 10, 0.2));
  r.RunSync("c", Counter(c, 10, 0.2));
  EXPECT_FALSE(r.RunSync("a", Counter(a, 10, 0.2))) << "a key in use refuses";
  r.StopSync("a");
  r.TryStopSync("nothing");  // quiet
  r.StopSync("nothing");     // logged, nothing happens
  Run(0.45);
  EXPECT_EQ(a.size(), 1u);
  // Steps at 0, 0.2 and 0.4; the next would be due at 0.6.
  EXPECT_EQ(b.size(), 3u);
  r.StopAllSyncs();
  Run(1);
  EXPECT_EQ(b.size(), 3u);
  EXPECT_EQ(c.size(), 3u);
  EXPECT_FALSE(r.IsRunning("b"));
}

TEST_F(RoutineTest, ARoutineRestartedUnderItsKeyFromItsOwnStepLeavesTheOldOneStopped) {
  RoutineSingleton& r = RoutineSingleton::Instance();
  int old = 0, fresh = 0;
  r.RunSync("k", [&]() -> std::optional<double> {
    if (++old == 2) {
      r.StopSync("k");
      r.RunSync("k", [&]() -> std::optional<double> { ++fresh; return 0.1; });
    }
    // Returned by the old routine after its key has passed to the new one; this wait must not
    // schedule it again, or `old` would pass 2.
    return 0.1;
  });
  Run(1);
  EXPECT_EQ(old, 2);
  // The new routine starts near 0.1 and steps every 0.1 up to 1, about ten times; 8 leaves room
  // for rounding.
  EXPECT_GE(fresh, 8);
}

TEST_F(RoutineTest, OneHelperSurvivesSceneSwitchesAndASecondDestroysItself) {
  eng.RegisterScene("A", [] {});
  eng.RegisterScene("B", [] {});
  eng.LoadScene("A");
  eng.Frame(kFrame);
  RoutineSingleton& r = RoutineSingleton::Instance();
  EXPECT_EQ(r.node()->name(), "RoutineSingleton");
  EXPECT_EQ(&RoutineSingleton::Instance(), &r);
  std::vector<double> log;
  // A hundred steps cannot run out within this test, so only a lost helper could stop the log
  // growing.
  r.RunSync("count", Counter(log, 100, 0.1));
  engine::Node* extra = engine::Node::Create("Another");
  extra->AddComponent<RoutineSingleton>();
  eng.LoadScene("B");
  Run(0.5);
  EXPECT_EQ(&RoutineSingleton::Instance(), &r);
  EXPECT_EQ(eng.FindRoot("Another"), nullptr);
  EXPECT_GE(log.size(), 5u) << "the routine ran on across the switch";
  r.Run([&] { log.clear(); });
  EXPECT_TRUE(log.empty());
}

}  // namespace
}  // namespace apsis::rewards
