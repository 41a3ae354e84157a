// The ticking loop, events and the JSON file helper of the sharing framework.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/files.hpp"
#include "engine/json.hpp"
#include "engine/log.hpp"
#include "sharing/default_io_context.hpp"
#include "sharing/events.hpp"
#include "sharing/sharing_events.hpp"
#include "sharing/updateable_object.hpp"

namespace apsis::sharing {
namespace {

// Tests the ticking loop under a hand-driven clock, then the event manager and the JSON file
// helper. Loop tests share g_now: SetUp puts it at 1000 and installs FakeNow, Pass moves it
// forward and runs one tick per step, and TearDown takes the fake clock out again. Objects under
// test join the loop on construction, so a test builds its Counters first, calls Pass, then reads
// their counts. The event and file tests use neither the fixture nor the clock.
int64_t g_now = 0;
int64_t FakeNow() { return g_now; }

class FakeClock : public ::testing::Test {
 protected:
  void SetUp() override {
    g_now = 1000;
    UpdateableObject::SetClock(&FakeNow);
  }
  void TearDown() override { UpdateableObject::SetClock(nullptr); }
  // Time moves before the tick, so even the first pass sees msEach gone by.
  static void Pass(int times, int64_t msEach) {
    for (int i = 0; i < times; ++i) {
      g_now += msEach;
      UpdateableObject::InternalTick();
    }
  }
};

struct Counter : UpdateableObject {
  explicit Counter(TickSettings s = {}) : UpdateableObject(s) {}
  void Update() override {
    // Counted before the throw, so an update that fails still shows in the count.
    ++updates;
    if (throws) throw std::runtime_error("boom");
  }
  void OnDelete() override { deleted = true; }
  int updates = 0;
  bool throws = false;
  bool deleted = false;
};

TEST_F(FakeClock, HoldLimitsHowOftenAnObjectUpdates) {
  // Four updates a second means a hold of 1000 / 4 = 250 ms, and the one second of passes has room
  // for four of those. A rate of 0 means no hold: an update on every pass.
  Counter fourPerSecond({.holdMS = DelayedUpdateTPS(4)});
  Counter everyPass({.holdMS = DelayedUpdateTPS(0)});
  Counter delayed({.delayedStart = true});
  // 100 passes, 10 ms apart: one second.
  Pass(100, 10);
  EXPECT_EQ(fourPerSecond.hold, 250u);
  EXPECT_EQ(fourPerSecond.updates, 4);
  EXPECT_EQ(everyPass.updates, 100);
  EXPECT_EQ(delayed.updates, 0);
  EXPECT_EQ(everyPass.TicksPerSecond, 100);
  // The passes missed while inactive are not made up: the count starts at 0 here and grows by one
  // per pass.
  delayed.SetActive(true);
  Pass(3, 10);
  EXPECT_EQ(delayed.updates, 3);
}

TEST_F(FakeClock, AFailingObjectIsLoggedAndTheLoopGoesOn) {
  std::vector<std::string> lines;
  engine::SetLogSink([&](engine::LogLevel, const std::string& l) { lines.push_back(l); });
  Counter failing;
  failing.throws = true;
  Counter next;
  Pass(2, 1);
  // The sink captures lines by reference, so it goes before the assertions: a failing ASSERT
  // returns early and would leave it pointing at a dead vector.
  engine::SetLogSink(nullptr);
  EXPECT_EQ(failing.updates, 2);
  EXPECT_EQ(next.updates, 2);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines[0], "WHOOPS, boom");
  EXPECT_TRUE(failing.registered());
}

TEST_F(FakeClock, DeleteLeavesTheLoopAndAnObjectDestroyedMidPassIsSkipped) {
  Counter a;
  // Delete runs OnDelete and takes the object out of the loop but frees nothing, so the stack
  // object can still be read below.
  a.Delete();
  EXPECT_TRUE(a.deleted);
  EXPECT_FALSE(a.registered());
  Pass(1, 1);
  EXPECT_EQ(a.updates, 0);

  // The first object destroys the second during the pass that already took both (ASan sees a
  // use after free if the pass still updates it).
  struct Killer : UpdateableObject {
    Counter** target = nullptr;
    void Update() override {
      delete *target;
      *target = nullptr;
    }
  };
  // Built before its victim on purpose: were the victim visited first, its update would be over
  // before the delete and the case would go untested.
  Killer killer;
  Counter* slot = new Counter;
  killer.target = &slot;
  Pass(1, 1);
  EXPECT_EQ(slot, nullptr);
}

TEST(Events, DeliveryFollowsExactClassAndOrderAndStopsAtFalse) {
  EventManager events;
  std::vector<std::string> heard;
  // Stays silent below: a listener for the base class does not hear a derived event.
  events.On<Event>([&](Event&) { heard.push_back("base"); });
  events.Listen<PacketReceivedEvent>([&](PacketReceivedEvent&) { heard.push_back("first"); return true; });
  events.Listen<PacketReceivedEvent>([&](PacketReceivedEvent&) { heard.push_back("stopper"); return false; });
  events.On<PacketReceivedEvent>([&](PacketReceivedEvent&) { heard.push_back("never"); });
  PacketReceivedEvent e(nullptr);
  events.Invoke(e);
  EXPECT_EQ(heard, (std::vector<std::string>{"first", "stopper"}));

  struct Stoppable : CancellableEvent {};
  events.Listen<Stoppable>([](Stoppable&) { return false; });
  Stoppable s;
  EXPECT_TRUE(events.Invoke(s).Cancel);
  struct Passing : CancellableEvent {};
  events.Listen<Passing>([](Passing&) { return true; });
  Passing p;
  // Invoke overwrites Cancel with the outcome of this delivery, so a value set beforehand does not
  // survive when the listeners let the event pass.
  p.Cancel = true;
  EXPECT_FALSE(events.Invoke(p).Cancel);
}

TEST(Events, SingleOccasionListenerRunsOnceAndFinishesItsCall) {
  EventManager events;
  int calls = 0;
  auto once = std::make_shared<SingleOccasionListener<ClientAuthedEvent>>([&](ClientAuthedEvent&) {
    ++calls;
    return true;
  });
  events.RegisterListener(once);
  once.reset();  // the manager holds it alone, and lets go during its own call
  ClientAuthedEvent e;
  events.Invoke(e);
  events.Invoke(e);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(events.ListenerCount(), 0u);
}

TEST(DefaultIOContextTest, FilesAndFolders) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / ("apsis-io-" + std::to_string(::getpid()));
  // Clears what an earlier process with the same id may have left.
  fs::remove_all(dir);
  fs::create_directories(dir / "exists");
  // The result counts the folders created: one of the two was there already, so 1.
  EXPECT_EQ(DefaultIOContext::DirectoryCheck(std::vector<fs::path>{dir / "exists", dir / "made"}), 1);
  EXPECT_TRUE(fs::is_directory(dir / "made"));
  EXPECT_EQ(DefaultIOContext::Relative("x/y").parent_path().parent_path(), DefaultIOContext::Relative());

  // A missing file gets the default written (compact); the stored form is read back later.
  const engine::Json fallback = {{"a", 1}};
  EXPECT_EQ(DefaultIOContext::FetchFromFile(dir / "f.json", fallback), fallback);
  EXPECT_EQ(*engine::files::ReadText(dir / "f.json"), "{\"a\":1}");
  ASSERT_TRUE(DefaultIOContext::StoreToFile(dir / "f.json", {{"a", 2}}));
  // Once the file exists its content wins over the fallback, so this reads 2 and not 1.
  EXPECT_EQ(DefaultIOContext::FetchFromFile(dir / "f.json", fallback)["a"], 2);
  fs::remove_all(dir);
}

}  // namespace
}  // namespace apsis::sharing
