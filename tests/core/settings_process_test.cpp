// Settings and records written by one run of the program are read by the next.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace apsis {
namespace {

namespace fs = std::filesystem;

struct ProgramRun {
  int exitCode = -1;
  std::string out;
};

// Runs the program with args and APSIS_USER_DIR=userDir, capturing its standard output.
ProgramRun RunProgram(const fs::path& userDir, std::vector<std::string> args) {
  int pipeFds[2];
  if (pipe(pipeFds) != 0) return {};
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(pipeFds[1], STDOUT_FILENO);
    close(pipeFds[0]);
    close(pipeFds[1]);
    setenv("APSIS_USER_DIR", userDir.c_str(), 1);
    std::vector<char*> argv;
    std::string program = APSIS_PROGRAM;
    argv.push_back(program.data());
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(program.c_str(), argv.data());
    _exit(127);
  }
  close(pipeFds[1]);
  ProgramRun run;
  std::array<char, 4096> buffer;
  ssize_t n;
  while ((n = read(pipeFds[0], buffer.data(), buffer.size())) > 0) run.out.append(buffer.data(), n);
  close(pipeFds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

class SettingsProcessTest : public ::testing::Test {
 protected:
  void SetUp() override {
    userDir = fs::temp_directory_path() /
              ("apsis-settings-" + std::to_string(getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(userDir);
    fs::create_directories(userDir);
  }
  void TearDown() override { fs::remove_all(userDir); }
  ProgramRun Apsis(std::vector<std::string> args) { return RunProgram(userDir, std::move(args)); }

  fs::path userDir;
};

TEST_F(SettingsProcessTest, SecondRunReadsWhatTheFirstWrote) {
  ASSERT_EQ(Apsis({"settings", "set", "infiniteFuel", "1"}).exitCode, 0);
  ASSERT_EQ(Apsis({"settings", "toggle", "disableMusic"}).exitCode, 0);
  ASSERT_EQ(Apsis({"record", "set", "ToLaunch", R"({"parts":[{"n":"Fuel Tank"}]})"}).exitCode, 0);

  EXPECT_EQ(Apsis({"settings", "get", "infiniteFuel"}).out, "1\n");
  EXPECT_EQ(Apsis({"settings", "get", "disableMusic"}).out, "1\n");
  EXPECT_EQ(Apsis({"settings", "get", "noDrag"}).out, "0\n");
  EXPECT_EQ(Apsis({"record", "get", "ToLaunch"}).out, "{\"parts\":[{\"n\":\"Fuel Tank\"}]}\n");

  ASSERT_EQ(Apsis({"record", "delete", "ToLaunch"}).exitCode, 0);
  const ProgramRun gone = Apsis({"record", "get", "ToLaunch"});
  EXPECT_EQ(gone.exitCode, 0);
  EXPECT_EQ(gone.out, "\n");
}

TEST_F(SettingsProcessTest, BadNamesAndValuesAreRefused) {
  EXPECT_NE(Apsis({"settings", "get", "lang"}).exitCode, 0);
  EXPECT_NE(Apsis({"settings", "set", "noDrag", "maybe"}).exitCode, 0);
  EXPECT_NE(Apsis({"record", "get", "NoSuchRecord"}).exitCode, 0);
  EXPECT_NE(Apsis({"record", "set", "ToLaunch", "{not json"}).exitCode, 0);
  EXPECT_EQ(Apsis({"record", "get", "ToLaunch"}).out, "\n");
}

}  // namespace
}  // namespace apsis
