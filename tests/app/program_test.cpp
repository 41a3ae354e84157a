#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace {

struct Result {
  int code = -1;
  std::string output;  // stdout and stderr
};

class ProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("apsis_program_" + std::to_string(getpid()));
    fs::create_directories(dir / "user");
    setenv("APSIS_USER_DIR", (dir / "user").c_str(), 1);
  }
  void TearDown() override { fs::remove_all(dir); }

  Result Run(const std::string& args) {
    std::string cmd = std::string("'") + APSIS_PROGRAM + "' " + args + " 2>&1";
    Result r;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.output.append(buf, n);
    int status = pclose(p);
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
  }
  fs::path dir;
};

TEST_F(ProgramTest, ExitCodes) {
  struct Case {
    const char* args;
    int code;
    const char* says;
  };
  const Case cases[] = {
      {"--version", 0, "apsis 0."},
      {"--help", 0, "Usage: apsis"},
      {"--headless --frames 3", 0, "Loading scene MainMenu"},
      {"--headless --frames 0", 0, ""},
      {"--headless --frames 2 --scene Build", 0, "Loading scene Build"},
      {"--headless --scene Nowhere", 2, "scenes: MainMenu Build Game"},
      {"--frames 3", 2, "--frames requires --headless"},
      {"--no-such-option", 2, "Usage: apsis"},
      {"--headless --frames -4", 2, "Usage: apsis"},
      {"--headless --frames many", 2, "Usage: apsis"},
      {"validate /no/such/file.json", 1, "/no/such/file.json: file: not found"},
  };
  for (auto& c : cases) {
    Result r = Run(c.args);
    EXPECT_EQ(r.code, c.code) << c.args << "\n" << r.output;
    EXPECT_NE(r.output.find(c.says), std::string::npos) << c.args << "\n" << r.output;
  }
}

TEST_F(ProgramTest, ValidateReportsEachProblemWithItsFile) {
  fs::create_directories(dir / "Templates");
  std::ofstream(dir / "Templates" / "good.json") << R"({"name": "ok"})";
  std::ofstream(dir / "Templates" / "bad.json") << R"({"name": "x", "components": [{"type": "NoSuchType"}]})";
  std::ofstream(dir / "Templates" / "broken.json") << "{";
  std::ofstream(dir / "notes.txt") << "hello";

  Result good = Run("validate '" + (dir / "Templates" / "good.json").string() + "'");
  EXPECT_EQ(good.code, 0) << good.output;

  Result all = Run("validate '" + dir.string() + "'");
  EXPECT_EQ(all.code, 1);
  EXPECT_NE(all.output.find("bad.json: x NoSuchType: unknown component type"), std::string::npos) << all.output;
  EXPECT_NE(all.output.find("broken.json: json: "), std::string::npos) << all.output;
  EXPECT_NE(all.output.find("notes.txt: file: no validator"), std::string::npos) << all.output;
  EXPECT_EQ(all.output.find("good.json"), std::string::npos) << all.output;
}

TEST_F(ProgramTest, ShippedDataValidates) {
  Result r = Run("validate");
  EXPECT_EQ(r.code, 0) << r.output;
}

TEST_F(ProgramTest, WindowClosesCleanlyOnQuit) {
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    execl(APSIS_PROGRAM, APSIS_PROGRAM, static_cast<char*>(nullptr));
    _exit(127);
  }
  sleep(2);
  kill(child, SIGINT);  // SDL turns it into a quit event
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
