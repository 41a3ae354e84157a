/*
 * Checks a key-value store kept in an SQLite file: values survive a reopen and a killed process,
 * updates from several processes add up, and writes refused by a lock stay pending. StoreTest
 * gives each test its own folder path. Tests write through one Store and judge what reached the
 * disk through another one opened on the same file, or through a separate process.
 */
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include <sqlite3.h>

#include "engine/files.hpp"
#include "engine/store.hpp"

using namespace apsis::engine;
namespace fs = std::filesystem;

namespace {

class StoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Process id and test name keep test programs running at the same time out of each other's
    // files.
    dir = fs::temp_directory_path() / ("apsis_store_" + std::to_string(getpid()) + "_" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears what an earlier run may have left. The folder is not created here, so opening a Store
    // has to do that.
    fs::remove_all(dir);
    file = dir / "store.sqlite3";
  }
  void TearDown() override { fs::remove_all(dir); }
  fs::path dir, file;
};

TEST_F(StoreTest, ValuesSurviveAReopen) {
  {
    Store s(file);
    EXPECT_TRUE(s.persistent());
    s.SetInt("FirstPlayGame", 1);
    s.SetString("ToLaunch", "{\"parts\":[]}");
    // Quotes and SQL inside a key must be stored as ordinary text.
    s.SetString("quote'; DROP TABLE kv; --", "ünïcødé 火箭");
    s.SetInt("gone", 5);
    s.Delete("gone");
    // 2^53 + 1 in size, which a double cannot hold, so a detour through floating point would show.
    s.SetInt("big", -9007199254740993LL);
    EXPECT_TRUE(s.Flush());
  }
  Store s(file);
  EXPECT_EQ(s.GetInt("FirstPlayGame"), 1);
  EXPECT_EQ(s.GetString("ToLaunch"), "{\"parts\":[]}");
  EXPECT_EQ(s.GetString("quote'; DROP TABLE kv; --"), "ünïcødé 火箭");
  EXPECT_EQ(s.GetInt("big"), -9007199254740993LL);
  EXPECT_FALSE(s.Has("gone"));
  // Absent keys and keys of the other kind give the caller's default.
  EXPECT_EQ(s.GetInt("gone", 42), 42);
  EXPECT_EQ(s.GetInt("ToLaunch", 7), 7);
  EXPECT_EQ(s.GetString("FirstPlayGame", "x"), "x");
  s.SetInt("FirstPlayGame", 2);  // overwrite keeps one entry
  EXPECT_EQ(s.GetInt("FirstPlayGame"), 2);
  s.DeleteAll();
  EXPECT_FALSE(s.Has("ToLaunch"));
}

TEST_F(StoreTest, FlushedWritesSurviveAKill) {
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    Store s(file);
    s.SetInt("flushed", 1);
    s.SetString("text", "kept");
    s.Flush();
    // Written after the flush, so it exists only in the child's memory when the kill comes.
    s.SetInt("unflushed", 1);
    // SIGKILL cannot be caught, so no destructor gets the chance to write the pending value.
    kill(getpid(), SIGKILL);
    // Reached only if the kill failed; WIFSIGNALED then fails in the parent.
    _exit(3);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status));
  Store s(file);
  EXPECT_EQ(s.GetInt("flushed"), 1);
  EXPECT_EQ(s.GetString("text"), "kept");
  EXPECT_FALSE(s.Has("unflushed"));
}

TEST_F(StoreTest, AnUnopenableFileFallsBackToMemory) {
  fs::create_directories(file);  // a folder where the file should be
  Store s(file);
  EXPECT_FALSE(s.persistent());
  s.SetInt("a", 3);
  EXPECT_EQ(s.GetInt("a"), 3);
}

TEST_F(StoreTest, UpdatesFromFourProcessesAllCount) {
  { Store(file).SetInt("count", 0); }
  // The Store that wrote the zero is closed by now, since an SQLite connection must not be carried
  // across a fork.
  pid_t children[4];
  for (pid_t& child : children) {
    child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // On a loaded machine a process may wait out the lock and be refused; a refused update
      // wrote nothing, so trying again keeps the count exact.
      Store s(file);
      for (int i = 0; i < 250; ++i) {
        int tries = 0;
        // An empty result means the update was refused. Twenty refusals in a row end the child
        // with status 1, which the parent reports.
        while (!s.UpdateInt("count", 0, [](int64_t v) { return v + 1; }))
          if (++tries == 20) _exit(1);
      }
      // Leaves at once, so the child does not go on to run the rest of the test program.
      _exit(0);
    }
  }
  for (pid_t child : children) {
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  EXPECT_EQ(Store(file).GetInt("count"), 1000);
}

TEST_F(StoreTest, RefusedWritesStayReadableAndGoInWithTheNextFlush) {
  Store s(file);
  s.SetInt("kept", 1);
  s.SetString("gone", "x");
  ASSERT_TRUE(s.Flush());
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
  // Takes SQLite's write lock and holds it, so that s can still read but not write.
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  s.SetInt("kept", 2);
  s.Delete("gone");
  std::string why;
  EXPECT_FALSE(s.Flush(&why, 0));
  EXPECT_EQ(why, file.string() + ": database is locked");
  EXPECT_EQ(s.lastError(), why);
  // The refused update leaves kept at the pending 2 and not at 20.
  EXPECT_FALSE(s.UpdateInt("kept", 0, [](int64_t v) { return v * 10; }, nullptr).has_value());
  EXPECT_TRUE(s.HasUnflushed());
  EXPECT_EQ(s.GetInt("kept"), 2);
  EXPECT_FALSE(s.Has("gone"));
  EXPECT_EQ(Store(file).GetInt("kept"), 1);  // nothing of it reached the disk
  sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(other);

  // Starts from the pending 2 and not from the 1 on disk, giving 20. The pending delete of "gone"
  // goes in along with it.
  EXPECT_EQ(s.UpdateInt("kept", 0, [](int64_t v) { return v * 10; }), 20);
  EXPECT_FALSE(s.HasUnflushed());
  Store disk(file);
  EXPECT_EQ(disk.GetInt("kept"), 20);
  EXPECT_FALSE(disk.Has("gone"));
}

TEST_F(StoreTest, DeleteAllThenWritesKeepsOnlyTheWrites) {
  Store s(file);
  s.SetInt("old", 1);
  ASSERT_TRUE(s.Flush());
  s.DeleteAll();
  // Comes after DeleteAll with no flush between, so the flush must keep that order: clear first,
  // then write.
  s.SetInt("new", 2);
  EXPECT_FALSE(s.Has("old"));
  ASSERT_TRUE(s.Flush());
  Store disk(file);
  EXPECT_FALSE(disk.Has("old"));
  EXPECT_EQ(disk.GetInt("new"), 2);
}

TEST_F(StoreTest, MainStoreLivesInTheUserFolder) {
  files::SetUserDir(dir);
  // Closes a main store that may already be open, so the next Main() opens in the new folder.
  Store::CloseMain();
  Store::Main().SetInt("k", 9);
  // Forces the value out to the file, so the read below comes from a fresh open.
  Store::CloseMain();
  EXPECT_TRUE(fs::exists(dir / "store.sqlite3"));
  EXPECT_EQ(Store::Main().GetInt("k"), 9);
  // Closed before TearDown removes the folder.
  Store::CloseMain();
}

}  // namespace
