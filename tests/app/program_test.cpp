/*
 * Starts the built program as a child process on a user folder of the test's own and judges it
 * from outside, by exit code, stdout and stderr. Most tests go through the fixture's Run, which
 * waits for the program to end and hands back all three. The window test forks by itself instead,
 * because it needs the process id to send a signal to a program that is still running. Runs within
 * one test share the user folder, so a setting stored by one is seen by the next.
 */
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "engine/files.hpp"
#include "support/program_run.hpp"
#include "support/temp_folder.hpp"

namespace fs = std::filesystem;

namespace {

using apsis::testing::ProgramRun;

class ProgramTest : public apsis::testing::UserDirTest {
 protected:
  ProgramRun Run(std::vector<std::string> args) { return apsis::testing::RunProgram(args, {userDir}); }
};

TEST_F(ProgramTest, ExitCodes) {
  struct Case {
    const char* args;
    int code;
    const char* says;
  };
  // Code 0 is success, 1 means that the command ran and found a problem, and 2 is a command line
  // that cannot be accepted. An empty text matches any output, so such a row checks the code
  // alone. The rows share one user folder, but each settings or record row that tries to write is
  // refused, so none changes what a later one reads.
  const Case cases[] = {
      {"--version", 0, "apsis 0."},
      {"--help", 0, "Usage: apsis"},
      {"--headless --frames 3", 0, "Loading scene MainMenu"},
      {"--headless --frames 0", 0, ""},
      {"--headless --frames 2 --scene Build", 0, "Loading scene Build"},
      {"--headless --scene Nowhere", 2, "scenes: MainMenu Build Game"},
      {"--scene Nowhere", 2, "scenes: MainMenu Build Game"},
      {"--frames 3", 2, "--frames requires --headless"},
      {"--no-such-option", 2, "Usage: apsis"},
      {"--headless --frames -4", 2, "Usage: apsis"},
      {"--headless --frames many", 2, "Usage: apsis"},
      {"validate /no/such/file.json", 1, "/no/such/file.json: file: not found"},
      // A bad command line is 2 for every command, with the command's usage.
      {"settings get noDrag", 0, "0"},
      {"settings frob noDrag", 2, "Usage: settings"},
      {"settings get", 2, "name is required"},
      {"settings set noDrag", 2, "set needs 1 or 0"},
      {"settings set noDrag maybe", 2, "not \"maybe\""},
      {"settings get noDrag 1", 2, "get takes no value"},
      {"settings toggle noDrag 1 2", 2, "Usage: settings"},
      {"settings get lang", 2, "unknown setting \"lang\""},
      {"record frob ToLaunch", 2, "Usage: record"},
      {"record set ToLaunch", 2, "set needs a JSON text"},
      {"record set ToLaunch {not", 2, "is not JSON"},
      {"record delete ToLaunch {}", 2, "delete takes no value"},
      {"record get NoSuchRecord", 2, "unknown record \"NoSuchRecord\""},
      {"shot --scene Nope out.png", 2, "no scene \"Nope\"; scenes: MainMenu Build Game"},
      {"shot --size 0x10 out.png", 2, "--size must be WIDTHxHEIGHT"},
      {"validate --what", 2, "Usage: validate"},
  };
  for (auto& c : cases) {
    std::vector<std::string> args;
    // Splits at white space and knows no quotes, so no argument in the table can hold a space;
    // {not reaches the program as one word.
    std::istringstream words(c.args);
    for (std::string w; words >> w;) args.push_back(w);
    ProgramRun r = Run(args);
    EXPECT_EQ(r.exitCode, c.code) << c.args << "\n" << r.all();
    EXPECT_NE(r.all().find(c.says), std::string::npos) << c.args << "\n" << r.all();
  }
}

TEST_F(ProgramTest, ValidateReportsEachProblemWithItsFile) {
  const fs::path dir = folder.path() / "mod";
  Touch(dir / "Templates" / "good.json", R"({"name": "ok"})");
  // Well-formed JSON with a component type that does not exist, while broken.json below already
  // fails in the parser. The two must be reported differently: one by object and component, the
  // other with "json: ".
  Touch(dir / "Templates" / "bad.json", R"({"name": "x", "components": [{"type": "NoSuchType"}]})");
  Touch(dir / "Templates" / "broken.json", "{");
  Touch(dir / "notes.txt", "hello");

  ProgramRun good = Run({"validate", (dir / "Templates" / "good.json").string()});
  EXPECT_EQ(good.exitCode, 0) << good.all();

  ProgramRun whole = Run({"validate", dir.string()});
  const std::string all = whole.all();
  EXPECT_EQ(whole.exitCode, 1);
  EXPECT_NE(all.find("bad.json: x NoSuchType: unknown component type"), std::string::npos) << all;
  EXPECT_NE(all.find("broken.json: json: "), std::string::npos) << all;
  EXPECT_NE(all.find("notes.txt: file: no validator"), std::string::npos) << all;
  // Files without problems are not named, so good.json must be missing from the report of the
  // whole folder.
  EXPECT_EQ(all.find("good.json"), std::string::npos) << all;
}

TEST_F(ProgramTest, ShippedDataValidates) {
  ProgramRun r = Run({"validate"});
  EXPECT_EQ(r.exitCode, 0) << r.all();
}

// Command output can be piped into other tools: stdout holds only what the command prints, every
// log line goes to stderr.
TEST_F(ProgramTest, LogLinesStayOffStdout) {
  const std::string png = (folder.path() / "shot.png").string();
  struct Case {
    std::vector<std::string> args;
    std::string out;   // the whole of stdout
    std::string logs;  // a line stderr must hold
  };
  // With no paths, validate also names each folder it checked.
  const std::string checked = "Checked the shipped data (" + apsis::engine::files::DataDir().string() +
                              "): no problems\nChecked your planets (" +
                              (userDir / "Resources" / "Planet Data").string() +
                              "): no problems\nChecked your blueprints (" +
                              (userDir / "Saving" / "Blueprints").string() + "): no problems\nChecked your world (" +
                              (userDir / "Saving" / "Worlds" / "main").string() + "): no problems\nChecked your programs (" +
                              (userDir / "Programs").string() + "): no problems\n";
  // The order matters: "settings get" prints 1 only because the row before it stored 1 in the same
  // user folder. stdout is compared whole, so a single stray log line there fails the row, while
  // stderr only has to contain the given text.
  const Case cases[] = {
      {{"--headless", "--frames", "2"}, "", "Loading scene MainMenu"},
      {{"validate"}, checked + "No problems found.\n", ""},
      {{"settings", "set", "noDrag", "1"}, "", ""},
      {{"settings", "get", "noDrag"}, "1\n", ""},
      {{"shot", "--size", "32x32", png}, png + ": 32x32, scene MainMenu\n", "Loading scene MainMenu"},
  };
  for (auto& c : cases) {
    ProgramRun r = Run(c.args);
    EXPECT_EQ(r.exitCode, 0) << c.args[0] << "\n" << r.all();
    EXPECT_EQ(r.out, c.out) << c.args[0];
    EXPECT_NE(r.err.find(c.logs), std::string::npos) << c.args[0] << "\n" << r.err;
  }
}

TEST_F(ProgramTest, WindowClosesCleanlyOnQuit) {
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("APSIS_USER_DIR", userDir.c_str(), 1);
    const std::string program = apsis::testing::ProgramPath();
    // execl returns only when it fails. _exit then ends the child at once, so that it does not go
    // on running the tests as a second copy of this process, and 127 shows up in the status check
    // below.
    execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  // Gives the program time to start and let SDL take over SIGINT. A signal that came earlier would
  // kill the process by its default action.
  sleep(2);
  kill(child, SIGINT);  // SDL turns it into a quit event
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  // False when a signal ended the process, so dying from SIGINT fails here, before the exit status
  // is read.
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
