// "apsis validate" as modders run it.
#include <gtest/gtest.h>

#include <cstdio>
#include <sys/wait.h>

#include "planet_test_support.hpp"

namespace apsis {
namespace {

using testing::BodyText;
namespace fs = std::filesystem;

struct Result {
  int status;
  std::string out;
};

Result RunValidate(const fs::path& user, const std::string& args) {
  std::string command = "APSIS_USER_DIR='" + user.string() + "' '" APSIS_PROGRAM "' validate " + args + " 2>&1";
  Result r{-1, {}};
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return r;
  char buffer[4096];
  while (size_t n = fread(buffer, 1, sizeof buffer, pipe)) r.out.append(buffer, n);
  int status = pclose(pipe);
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

class ValidateCommand : public testing::PlanetFolders {};

TEST_F(ValidateCommand, ShippedPlanetsPass) {
  Result r = RunValidate(root / "user", "'" APSIS_SOURCE_DIR "/data/Planets' '" APSIS_SOURCE_DIR "/data/Height Maps'");
  EXPECT_EQ(r.status, 0) << r.out;
}

TEST_F(ValidateCommand, BrokenFilesFailWithAUsefulLine) {
  fs::path noBase = root / "mods" / "NoBase.txt";
  fs::path orphan = root / "mods" / "Orphan.txt";
  Write(noBase, "\xE2\x97\x8F" "ORBIT_DATA" "\xE2\x97\x8F{\"parent\": \"Verda\", \"orbitHeight\": 5e6}");
  Write(orphan, BodyText("Orphan", 1000, 1, "Atlantis", 5e6));
  Result r = RunValidate(root / "user", "'" + noBase.string() + "' '" + orphan.string() + "'");
  EXPECT_NE(r.status, 0);
  EXPECT_NE(r.out.find(noBase.string() + ": BASE_DATA: the section is missing"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find(orphan.string() + ": ORBIT_DATA: unknown parent \"Atlantis\""), std::string::npos) << r.out;
}

TEST_F(ValidateCommand, BrokenPlayerFolderFailsTheWholeCheck) {
  Write(Player("Verda"), "\xE2\x97\x8F" "BASE_DATA" "\xE2\x97\x8F{\"radius\": ");
  Result r = RunValidate(root / "user", "");
  EXPECT_NE(r.status, 0);
  EXPECT_NE(r.out.find(Player("Verda").string() + ": section BASE_DATA:"), std::string::npos) << r.out;
}

}  // namespace
}  // namespace apsis
