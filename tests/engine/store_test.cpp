#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "engine/files.hpp"
#include "engine/store.hpp"

using namespace apsis::engine;
namespace fs = std::filesystem;

namespace {

class StoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("apsis_store_" + std::to_string(getpid()) + "_" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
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
    s.SetString("quote'; DROP TABLE kv; --", "ünïcødé 火箭");
    s.SetInt("gone", 5);
    s.Delete("gone");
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
    s.SetInt("unflushed", 1);
    kill(getpid(), SIGKILL);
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

TEST_F(StoreTest, MainStoreLivesInTheUserFolder) {
  files::SetUserDir(dir);
  Store::CloseMain();
  Store::Main().SetInt("k", 9);
  Store::CloseMain();
  EXPECT_TRUE(fs::exists(dir / "store.sqlite3"));
  EXPECT_EQ(Store::Main().GetInt("k"), 9);
  Store::CloseMain();
}

}  // namespace
