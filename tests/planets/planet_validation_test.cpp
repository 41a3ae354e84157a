/*
 * Checks the planet validator, which examines files and passes each problem to a callback as one
 * line naming the file, the section and what is wrong. Check collects those lines and Has searches
 * them. One test passes a folder of flawed files, each with its own mistake; the other passes no
 * paths and relies on the folders the validator picks itself.
 */
#include "planets/planet_validation.hpp"

#include <gtest/gtest.h>

#include "planet_test_support.hpp"

namespace apsis {
namespace {

using testing::BodyText;
namespace fs = std::filesystem;

#define M "\xE2\x97\x8F"

class Validation : public testing::PlanetFolders {
 protected:
  // Also checks, on each call, that the returned number equals the number of lines reported, so a
  // caller can take zero as no problems.
  std::vector<std::string> Check(std::vector<fs::path> paths) {
    std::vector<std::string> lines;
    int n = ValidatePlanets(paths, [&](const std::string& line) { lines.push_back(line); });
    EXPECT_EQ(n, static_cast<int>(lines.size()));
    return lines;
  }
  static bool Has(const std::vector<std::string>& lines, const std::string& part) {
    for (const auto& l : lines)
      if (l.find(part) != std::string::npos) return true;
    return false;
  }
};

TEST_F(Validation, NamesFileSectionAndProblem) {
  fs::path dir = root / "mods";
  Write(dir / "NoBase.txt", M "ORBIT_DATA" M "{\"parent\": \"Sun\", \"orbitHeight\": 5}");
  Write(dir / "Orphan.txt", BodyText("Orphan", 10, 1, "Nowhere", 1e5));
  // The spaced marker is not read as a section, so the orbit would go missing without a word
  // unless the validator pointed it out.
  Write(dir / "Spaced.txt", BodyText("Spaced", 10, 1) + M " ORBIT_DATA " M "{}");
  Write(dir / "Script.txt",
        BodyText("Script", 10, 1) + M "TERRAIN_DATA" M "{\"terrainFromula\": [\"OUTPUT = AddHeightMap(Gone, 1, 1)\"]}");
  // The file name and the name inside differ, which is reported as a problem.
  Write(dir / "Named.txt", BodyText("Other", 10, 1));
  Write(dir / "notes.md", "not a planet");
  // A directory stands for the planet files in it. The .md file is passed over because of its
  // extension.
  auto lines = Check({dir});
  EXPECT_TRUE(Has(lines, "NoBase.txt: BASE_DATA: the section is missing"));
  EXPECT_TRUE(Has(lines, "Orphan.txt: ORBIT_DATA: unknown parent \"Nowhere\""));
  EXPECT_TRUE(Has(lines, "Spaced.txt: ORBIT_DATA: the marker has spaces"));
  // Statements are counted from 1, so the only one in the script is number 1. The unknown height
  // map is the reason given.
  EXPECT_TRUE(Has(lines, "Script.txt: TERRAIN_DATA: terrainFromula statement 1"));
  EXPECT_TRUE(Has(lines, "Unknown height map: Gone"));
  EXPECT_TRUE(Has(lines, "Named.txt: BASE_DATA: name \"Other\" differs from the file name \"Named\""));
  EXPECT_FALSE(Has(lines, "notes.md"));
}

TEST_F(Validation, LoopsAndBrokenJson) {
  // Each body names the other as its parent. Both parents exist, so only following the chain can
  // reveal the problem.
  Write(Player("Ping"), BodyText("Ping", 10, 1, "Pong", 1e5));
  Write(Player("Pong"), BodyText("Pong", 10, 1, "Ping", 1e5));
  Write(Player("Broken"), M "BASE_DATA" M "{\"name\": ");
  // With an empty list the validator turns to the player folder, where these three files are, and
  // to the data folder.
  auto lines = Check({});
  EXPECT_TRUE(Has(lines, "Ping.txt: ORBIT_DATA: the chain of parents leads back to this body"));
  EXPECT_TRUE(Has(lines, "Broken.txt: section BASE_DATA:"));
  // The test's data folder has no shipped bodies at all.
  EXPECT_TRUE(Has(lines, "no planet files"));
}

}  // namespace
}  // namespace apsis
