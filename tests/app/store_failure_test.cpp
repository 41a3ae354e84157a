// Settings and records the store cannot take: the command says why and exits 1, and nothing of the
// refused write turns up later.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <future>
#include <grp.h>
#include <string>
#include <vector>

#include "engine/files.hpp"
#include "support/program_run.hpp"
#include "support/temp_folder.hpp"

namespace {

namespace fs = std::filesystem;
using apsis::testing::ProgramRun;

class StoreFailureTest : public apsis::testing::UserDirTest {
 protected:
  ProgramRun Run(std::vector<std::string> args) { return apsis::testing::RunProgram(args, {userDir}); }
  fs::path Store() const { return userDir / "store.sqlite3"; }

  // The writing commands, each refused for the same reason.
  void ExpectWritesRefused(const std::string& reason) {
    // Covers both tables with a plain set, a toggle that depends on the stored value, and a
    // delete, so a test that has stored values first can tell afterwards whether one slipped
    // through.
    const std::vector<std::vector<std::string>> writes = {{"settings", "set", "noDrag", "1"},
                                                          {"settings", "toggle", "noDrag"},
                                                          {"record", "set", "ToLaunch", "{}"},
                                                          {"record", "delete", "CrashInfo"}};
    // At once: each waits for the lock as long as the store allows.
    std::vector<std::future<ProgramRun>> runs;
    // std::launch::async gives each run a thread of its own; a deferred run would start only at
    // get(), and the lock waits would add up. The lambda may hold args by reference because it
    // refers to an element of writes, which outlives the futures.
    for (const auto& args : writes) runs.push_back(std::async(std::launch::async, [this, args] { return Run(args); }));
    for (size_t i = 0; i < runs.size(); ++i) {
      ProgramRun r = runs[i].get();
      EXPECT_EQ(r.exitCode, 1) << writes[i][1] << " " << writes[i][0] << "\n" << r.all();
      EXPECT_NE(r.err.find("was not stored: "), std::string::npos) << r.err;
      EXPECT_NE(r.err.find(reason), std::string::npos) << r.err;
      EXPECT_EQ(r.out, "") << writes[i][0];
    }
  }
};

TEST_F(StoreFailureTest, ALockedStoreRefusesEveryWriteAndKeepsNothingOfIt) {
  // Known values from before the lock. Had any write got through, noDrag would read 1, CrashInfo
  // would have lost its [1], or ToLaunch would hold {}.
  ASSERT_EQ(Run({"settings", "set", "noDrag", "0"}).exitCode, 0);
  ASSERT_EQ(Run({"record", "set", "CrashInfo", "[1]"}).exitCode, 0);
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(Store().c_str(), &other), SQLITE_OK);
  // Takes SQLite's write lock at once, without waiting for a first write, and keeps it until the
  // ROLLBACK.
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  ExpectWritesRefused("database is locked");
  // Reading needs no lock.
  EXPECT_EQ(Run({"settings", "get", "noDrag"}).out, "0\n");
  sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(other);

  // Read again with the lock gone: a refused write must not have been kept back and stored later.
  EXPECT_EQ(Run({"settings", "get", "noDrag"}).out, "0\n");
  EXPECT_EQ(Run({"record", "get", "ToLaunch"}).out, "\n");
  EXPECT_EQ(Run({"record", "get", "CrashInfo"}).out, "[1]\n");
}

TEST_F(StoreFailureTest, AnUnopenableStoreFailsReadsAndWrites) {
  fs::create_directories(Store());  // a folder where the file belongs
  ExpectWritesRefused("could not be opened");
  // A read must fail as well, not fall back to the default 0, which would look like a stored
  // value.
  ProgramRun get = Run({"settings", "get", "noDrag"});
  EXPECT_EQ(get.exitCode, 1);
  EXPECT_NE(get.err.find("the store cannot be read"), std::string::npos) << get.err;
}

TEST_F(StoreFailureTest, AReadOnlyStoreIsReadButRefusesWrites) {
  // The value is stored while the folder is still writable. Afterwards both the file and its
  // folder lose their write permission, since SQLite also creates side files next to the database.
  ASSERT_EQ(Run({"settings", "set", "noDrag", "1"}).exitCode, 0);
  ::chmod(Store().c_str(), 0444);
  ::chmod(userDir.c_str(), 0555);
  // Root writes anyway; the program then runs as nobody, for whom the folder is read-only too.
  auto runAsPlayer = [&](std::vector<std::string> args) {
    // The user change happens in a child, because a process that has given up root cannot take it
    // back and the tests after this one would run as nobody.
    const pid_t pid = ::fork();
    if (pid == 0) {
      // Groups go first and the user last: after setuid the process no longer has the right to
      // change its groups. 126 keeps a failure here apart from the program's own 0 and 1.
      if (::geteuid() == 0 && (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0))
        ::_exit(126);
      ::setenv("APSIS_USER_DIR", userDir.c_str(), 1);
      std::string program = apsis::testing::ProgramPath();
      // argv holds pointers into program and args, which both live until execv replaces the
      // process; the list must end with a null pointer.
      std::vector<char*> argv{program.data()};
      for (auto& a : args) argv.push_back(a.data());
      argv.push_back(nullptr);
      ::execv(program.c_str(), argv.data());
      ::_exit(127);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    // A program killed by a signal gives -1, which matches none of the expected codes.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  };
  EXPECT_EQ(runAsPlayer({"settings", "get", "noDrag"}), 0);
  EXPECT_EQ(runAsPlayer({"settings", "set", "noDrag", "0"}), 1);
  EXPECT_EQ(runAsPlayer({"record", "set", "ToLaunch", "{}"}), 1);
  ::chmod(userDir.c_str(), 0755);
  ::chmod(Store().c_str(), 0644);
  // runAsPlayer returns only the exit code, so the stored values are read here, after the
  // permissions are restored.
  EXPECT_EQ(Run({"settings", "get", "noDrag"}).out, "1\n");
  EXPECT_EQ(Run({"record", "get", "ToLaunch"}).out, "\n");
}

// A link planted where the store or one of its side files lies never leads a write elsewhere.
TEST_F(StoreFailureTest, APlantedLinkIsNeverWrittenThrough) {
  const fs::path target = userDir / "precious.txt";
  for (const char* planted : {"store.sqlite3", "store.sqlite3-wal", "store.sqlite3-shm", "store.sqlite3-journal"}) {
    SCOPED_TRACE(planted);
    // Starts each round from an empty folder, so that a link from the round before cannot cause
    // the refusal. It also removes the target, which is why the target is written after it.
    fs::remove_all(userDir);
    apsis::testing::WriteFile(target, "keep me");
    // A side file is planted next to a real store, so that store has to be made first. For
    // store.sqlite3 itself the link takes the place of the file.
    if (std::string(planted) != "store.sqlite3") {
      ASSERT_EQ(Run({"settings", "set", "noDrag", "0"}).exitCode, 0);
    }
    fs::create_symlink(target, userDir / planted);
    ProgramRun r = Run({"settings", "set", "noDrag", "1"});
    EXPECT_EQ(r.exitCode, 1) << r.all();
    EXPECT_NE(r.err.find("is a link"), std::string::npos) << r.err;
    EXPECT_EQ(apsis::engine::files::ReadText(target), "keep me");
  }
}

}  // namespace
