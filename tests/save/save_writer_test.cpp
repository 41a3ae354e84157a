// Save files written off the main thread: the last text handed over wins, one write at a time per
// file, failures are counted, and the flight scene is not left before its autosave is on the disk.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>

#include "app/component_types.hpp"
#include "app/scenes.hpp"
#include "core/ref.hpp"
#include "core/saving_settings.hpp"
#include "engine/engine.hpp"
#include "engine/files.hpp"
#include "engine/input/input_system.hpp"
#include "flight/controller.hpp"
#include "flight/vessel.hpp"
#include "orbiter_world_fixture.hpp"
#include "support/temp_folder.hpp"
#include "world/game_saver.hpp"
#include "world/save_writer.hpp"
#include "world/world.hpp"

namespace apsis::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// A slow disk: every write waits first, and the writes are counted (at most one at a time per file).
class SlowDisk {
 public:
  explicit SlowDisk(std::chrono::milliseconds delay) {
    SaveWriter::beforeEachWrite = [this, delay] {
      const int now = ++running_;
      int seen = most_.load();
      while (now > seen && !most_.compare_exchange_weak(seen, now)) {}
      std::this_thread::sleep_for(delay);
      --running_;
      ++writes_;
    };
  }
  ~SlowDisk() { SaveWriter::beforeEachWrite = nullptr; }
  int writes() const { return writes_; }
  int mostAtOnce() const { return most_; }

 private:
  std::atomic<int> running_{0}, most_{0}, writes_{0};
};

TEST(SaveWriter, TheLastTextHandedOverWinsAndAFileIsWrittenOnceAtATime) {
  testing::TempFolder folder("writer");
  const fs::path file = folder.path() / "Persistant.qks";
  SlowDisk disk(100ms);
  SaveWriter writer;
  for (int i = 1; i <= 5; ++i) writer.Write(file, "save " + std::to_string(i));
  writer.Wait();
  EXPECT_EQ(engine::files::ReadText(file), "save 5");
  EXPECT_EQ(disk.writes(), 2) << "the first, then only the newest of those that waited";
  EXPECT_EQ(disk.mostAtOnce(), 1);
  EXPECT_EQ(writer.failures(), 0);
}

TEST(SaveWriter, AFailedWriteIsCountedAndTheNextStillWrites) {
  testing::TempFolder folder("writer");
  const fs::path blocked = folder.path() / "Persistant.qks";
  fs::create_directories(blocked / "in the way");  // a folder where the file should go
  SaveWriter writer;
  writer.Write(blocked, "lost");
  writer.Wait();
  EXPECT_EQ(writer.failures(), 1);
  EXPECT_TRUE(fs::is_directory(blocked));
  writer.Write(folder.path() / "Other.qks", "kept");
  writer.Wait();
  EXPECT_EQ(engine::files::ReadText(folder.path() / "Other.qks"), "kept");
  EXPECT_EQ(writer.failures(), 1);
}

using WorldWrites = OrbiterWorldTest;

TEST_F(WorldWrites, TheFlightIsNotLeftBeforeItsAutosaveIsOnTheDisk) {
  Ref::currentScene = Ref::SceneType::Build;
  ASSERT_TRUE(Ref::LoadScene(Ref::SceneType::Game));
  eng.RunFrames(60, 1.0 / 60);
  ASSERT_TRUE(Ref::controller && Ref::mainVessel);
  const fs::path file = World::GetWorldByName().persistantPath.path;
  SlowDisk disk(300ms);
  const auto before = std::chrono::steady_clock::now();
  Ref::controller->ExitGameScene(false);  // the autosave of leaving, handed to the worker
  EXPECT_LT(std::chrono::steady_clock::now() - before, 250ms) << "the frame does not wait for the disk";
  EXPECT_FALSE(fs::exists(file));
  eng.RunFrames(2, 1.0 / 60);
  ASSERT_EQ(Ref::currentScene, Ref::SceneType::MainMenu);
  EXPECT_TRUE(fs::exists(file)) << "the scene switch waited for the write";
  EXPECT_EQ(disk.writes(), 1);
}

}  // namespace
}  // namespace apsis::test
