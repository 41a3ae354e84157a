// Settings and records while other processes use the same store: no toggle is lost between
// processes, and a write the store refuses is kept, shown to the player and stored later.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <string>

#include "app/component_types.hpp"
#include "core/menu_manager.hpp"
#include "core/ref.hpp"
#include "core/saving_settings.hpp"
#include "app/scenes.hpp"
#include "engine/engine.hpp"
#include "engine/store.hpp"
#include "support/temp_folder.hpp"

namespace apsis {
namespace {

using Saving::SaveKey;
using Saving::SettingKey;

class StoreContentionTest : public testing::UserDirTest {
 protected:
  std::string StoreFile() const { return (userDir / "store.sqlite3").string(); }
};

TEST_F(StoreContentionTest, TogglesFromFourProcessesAreNeverLost) {
  constexpr int kProcesses = 4, kToggles = 250;
  ASSERT_TRUE(Saving::SaveSetting(SettingKey::noDrag, false));
  engine::Store::CloseMain();  // no connection is carried into the children
  int results[2];
  ASSERT_EQ(::pipe(results), 0);
  std::array<pid_t, kProcesses> children{};
  for (pid_t& child : children) {
    child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(results[0]);
      // One byte per toggle: the value it wrote, or 'x' when the store refused it every time. The pauses let
      // the processes take turns, as separate runs of the program do.
      ::srand(unsigned(::getpid()));
      for (int i = 0; i < kToggles; ++i) {
        ::usleep(useconds_t(::rand() % 1000));
        // A toggle refused after waiting out the lock (a loaded machine) is tried again, without
        // the flip the game would keep for later.
        bool stored = false;
        char written = '0';
        for (int tries = 0; !stored && tries < 20; ++tries) {
          written = Saving::ToggleSetting(SettingKey::noDrag, &stored) ? '1' : '0';
          if (!stored) engine::Store::Main().DiscardUnflushed();
        }
        const char byte = stored ? written : 'x';
        if (::write(results[1], &byte, 1) != 1) ::_exit(2);
      }
      ::_exit(0);  // no destructors: the parent's test state is not the child's
    }
  }
  ::close(results[1]);
  std::string seen;
  char buffer[512];
  for (ssize_t n; (n = ::read(results[0], buffer, sizeof buffer)) > 0;) seen.append(buffer, size_t(n));
  ::close(results[0]);
  for (pid_t child : children) {
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  ASSERT_EQ(seen.size(), size_t(kProcesses * kToggles));
  EXPECT_EQ(std::count(seen.begin(), seen.end(), 'x'), 0);
  // In a serial history of 1000 flips starting at 0, half of them write 1, and the last writes 0.
  EXPECT_EQ(std::count(seen.begin(), seen.end(), '1'), kProcesses * kToggles / 2);
  EXPECT_FALSE(Saving::LoadSetting(SettingKey::noDrag));
}

TEST_F(StoreContentionTest, TheGameKeepsWhatALockedStoreRefusedTellsThePlayerAndStoresItLater) {
  app::RegisterComponentTypes();
  engine::Engine eng;
  app::RegisterScenes(eng);
  ASSERT_TRUE(eng.LoadScene("MainMenu"));
  eng.Frame(0.02);
  ASSERT_NE(MenuManager::main, nullptr);
  ASSERT_TRUE(Saving::SaveSetting(SettingKey::disableMusic, false));

  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(StoreFile().c_str(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  EXPECT_FALSE(Saving::SaveSetting(SettingKey::disableMusic, true));
  EXPECT_EQ(MenuManager::main->messageText(), Saving::kSettingNotSavedMessage);
  EXPECT_FALSE(Ref::SaveJsonString(R"({"parts":[]})", SaveKey::ToLaunch));
  EXPECT_EQ(MenuManager::main->messageText(), Saving::kRecordNotSavedMessage);
  // The game goes on with what it was told to keep.
  EXPECT_TRUE(Saving::LoadSetting(SettingKey::disableMusic));
  EXPECT_EQ(Ref::LoadJsonString(SaveKey::ToLaunch), R"({"parts":[]})");
  EXPECT_TRUE(engine::Store::Main().HasUnflushed());
  sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(other);

  // The scene tries again on its own.
  for (double t = 0; t < Ref::kRetryUnsavedSeconds + 0.5; t += 0.02) eng.Frame(0.02);
  EXPECT_FALSE(engine::Store::Main().HasUnflushed());
  engine::Store disk(userDir / "store.sqlite3");
  EXPECT_EQ(disk.GetInt("disableMusic"), 1);
  EXPECT_EQ(disk.GetString("ToLaunch"), R"({"parts":[]})");
}

}  // namespace
}  // namespace apsis
