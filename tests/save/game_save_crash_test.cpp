// The world's autosave killed at random moments: after every kill the world opens, and its save is
// one of the whole saves written, never half of one and never empty.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <iterator>
#include <random>
#include <set>

#include "game_save_fixture.hpp"
#include "world/save_writer.hpp"
#include "world/world.hpp"

namespace apsis::test {
namespace {

size_t Lines(const std::string& file) {
  std::ifstream in(file);
  return static_cast<size_t>(std::count(std::istreambuf_iterator<char>(in), {}, '\n'));
}

TEST_F(GameSave, AnAutosaveKilled200TimesAlwaysLeavesAWholeWorld) {
  Vessel* rocket = LaunchOne(Shipped("Two-Stage Orbiter"));
  Ref::mainVessel = engine::Handle<Vessel>(rocket);
  rocket->SetThrottle(VesselThrottle::Make(true, 1));
  World world = World::GetWorldByName();
  ASSERT_TRUE(world.UpdatePersistant());
  // Every save the child writes is named in this log before it is written.
  const std::string log = (folder.path() / "written.log").string();
  auto hashOf = [](const std::string& text) { return std::to_string(std::hash<std::string>()(text)); };
  std::set<std::string> written{hashOf(*engine::files::ReadText(world.persistantPath.path))};
  std::mt19937 random(11);
  size_t lineCount = 0;
  for (int kill = 0; kill < 200; ++kill) {
    Steps(1);  // each child flies on from a later moment, so its saves differ from the last one's
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      const int fd = ::open(log.c_str(), O_WRONLY | O_APPEND | O_CREAT, 0644);
      // Flies on, saving every frame.
      for (;;) {
        Steps(1);
        const std::string text = GameSaver::ToText(GameSaver::Quicksave::CreateQuicksave("Persistant"));
        const std::string line = hashOf(text) + "\n";
        if (::write(fd, line.data(), line.size()) != static_cast<ssize_t>(line.size())) ::_exit(2);
        SaveWriter::Main().Write(world.persistantPath.path, text);  // as the autosave does: on a worker
      }
    }
    // Once the child has written its first save, it is killed at a random moment of its next ones.
    const auto started = std::chrono::steady_clock::now();
    while (Lines(log) <= lineCount && std::chrono::steady_clock::now() - started < std::chrono::seconds(5)) ::usleep(200);
    ::usleep(useconds_t(random() % 8000));
    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    std::ifstream lines(log);
    lineCount = 0;
    for (std::string line; std::getline(lines, line); ++lineCount) written.insert(line);
    World::Read read = World::Read::Missing;
    std::optional<GameSaver::Quicksave> save = world.LoadPersistant(&read);
    ASSERT_EQ(read, World::Read::Loaded) << "after kill " << kill;
    ASSERT_TRUE(save);
    EXPECT_EQ(save->vessels.size(), 1u);
    ASSERT_TRUE(written.contains(hashOf(*engine::files::ReadText(world.persistantPath.path)))) << "after kill " << kill;
  }
  EXPECT_GT(lineCount, 200u) << "every child wrote saves before its kill";
  EXPECT_GT(written.size(), 200u) << "and they differ";
}

}  // namespace
}  // namespace apsis::test
