// Blueprint saves that are killed part-way, and saves into a folder where links were planted: every
// file holds a whole design, and nothing outside the folder is ever written.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <random>
#include <string>

#include "engine/files.hpp"
#include "engine/json.hpp"
#include "parts/blueprint.hpp"
#include "save/object_file.hpp"
#include "save/saving_paths.hpp"
#include "support/temp_folder.hpp"

namespace apsis {
namespace {

namespace fs = std::filesystem;
using BlueprintCrash = testing::UserDirTest;

Blueprint Design(int parts) {
  Blueprint b;
  b.cameraPosition = {float(parts), 0, -20};
  for (int i = 0; i < parts; ++i) {
    PlacedPartSave p;
    p.partName = "Fuel Tank";
    p.position = {float(i % 40), float(i / 40) * 0.5f};
    b.parts.push_back(p);
  }
  return b;
}

TEST_F(BlueprintCrash, EveryFileIsAWholeDesignAfter200Kills) {
  // Two designs of different sizes, so a torn write could not pass for either.
  const Blueprint small = Design(1), large = Design(300);
  const fs::path folder = Saving::BlueprintLocation().path;
  ASSERT_TRUE(Blueprint::CreateBlueprint("Rocket", small));
  std::mt19937 random(7);
  for (int kill = 0; kill < 200; ++kill) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // Replaces Rocket.bp over and over, and makes and removes numbered copies beside it.
      for (int i = 0;; ++i) {
        const Blueprint& design = i % 2 ? large : small;
        Saving::BlueprintLocation().ToFile("Rocket.bp", false).FlushJUTILObject(design.ToJson());
        if (auto copy = Blueprint::CreateBlueprint("Rocket", design)) Blueprint::DeleteBlueprint(*copy);
      }
    }
    ::usleep(useconds_t(500 + random() % 4000));
    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
  }
  const auto names = Blueprint::GetBlueprintNames();
  ASSERT_FALSE(names.empty());
  for (const std::string& name : names) {
    std::string error;
    auto read = Blueprint::LoadBlueprint(name, &error);
    ASSERT_TRUE(read) << name << ": " << error;
    EXPECT_TRUE(read->parts.size() == 1 || read->parts.size() == 300) << name << ": " << read->parts.size();
    EXPECT_EQ(read->cameraPosition.x, float(read->parts.size())) << name;
  }
  // Temporary files a kill left behind are hidden and never listed as designs.
  for (auto& entry : fs::directory_iterator(folder)) {
    const std::string file = entry.path().filename().string();
    if (entry.path().extension() != ".bp") {
      EXPECT_TRUE(file.starts_with(".") && file.ends_with(".tmp")) << file;
    }
  }
}

TEST_F(BlueprintCrash, ALinkPlantedInTheFolderIsNeverWrittenThrough) {
  const fs::path folder = Saving::BlueprintLocation().path;
  const fs::path target = userDir / "outside.txt";
  testing::WriteFile(target, "keep me");
  fs::create_directories(folder);
  // Where the writer once put its temporary file, and a dangling link under the design's name.
  fs::create_symlink(target, folder / "Probe.bp.tmp");
  fs::create_symlink(userDir / "nowhere.txt", folder / "Lander.bp");
  ASSERT_EQ(Blueprint::CreateBlueprint("Probe", Design(2)), "Probe");
  ASSERT_EQ(Blueprint::CreateBlueprint("Lander", Design(3)), "Lander");
  EXPECT_EQ(engine::files::ReadText(target), "keep me");
  EXPECT_FALSE(fs::exists(userDir / "nowhere.txt"));
  EXPECT_EQ(Blueprint::LoadBlueprint("Probe")->parts.size(), 2u);
  EXPECT_EQ(Blueprint::LoadBlueprint("Lander")->parts.size(), 3u);
}

}  // namespace
}  // namespace apsis
