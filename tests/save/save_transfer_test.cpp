// The one-time move of the designs, quicksaves and persistent save that earlier versions kept in the
// key-value store into files.
#include <gtest/gtest.h>

#include <algorithm>

#include "core/ref.hpp"
#include "core/saving_settings.hpp"
#include "engine/files.hpp"
#include "parts/blueprint.hpp"
#include "support/temp_folder.hpp"
#include "world/save_transfer.hpp"
#include "world/world.hpp"

namespace apsis::test {
namespace {

const char* kDesign = R"({"saveName": "X", "parts": [{"partName": "Fuel Tank", "position": {"x": 0, "y": 0}}]})";
const char* kSave = R"({"saveName": "Moon base", "globalTime": 12.5, "mainVesselId": -1, "vessels": []})";

// Tests put old records into the store as raw text, run the transfer and read the results back
// through Blueprint and world.
class SaveTransfer : public testing::UserDirTest {
 protected:
  // A failed ASSERT leaves this helper only, not the test that called it.
  void Store(Saving::SaveKey key, const std::string& text) { ASSERT_TRUE(Ref::SaveJsonString(text, key)); }
  World world = World::GetWorldByName();
};

TEST_F(SaveTransfer, OldRecordsBecomeFilesOnceAndStayInTheStore) {
  // Both designs are called X, so the second has to become "X 1" instead of replacing the first.
  const std::string blueprints = std::string(R"({"buildSaves": [)") + kDesign + "," + kDesign + "]}";
  const std::string quicksaves = std::string(R"({"quicksaves": [)") + kSave + "]}";
  const std::string persistant = R"({"saveName": "Persistant", "globalTime": 99, "mainVesselId": -1, "vessels": []})";
  Store(Saving::SaveKey::BuildQuicksaves, blueprints);
  Store(Saving::SaveKey::GameQuicksaves, quicksaves);
  Store(Saving::SaveKey::PersistantGameSave, persistant);
  // This text is no save at all, which makes it easy to recognise afterwards: the old persistent
  // save becomes the quicksave "Persistant (Old)" and must not replace the current one.
  ASSERT_TRUE(engine::files::WriteTextAtomic(world.persistantPath.path, "the current world"));

  SaveTranfer::Transfer();
  EXPECT_TRUE(Saving::LoadSetting(Saving::SettingKey::transferComplete));
  // Written within one tick of the file system's clock, two files tie, and a tie lists by file name.
  std::vector<std::string> designs = Blueprint::GetBlueprintNames();
  std::sort(designs.begin(), designs.end());
  EXPECT_EQ(designs, (std::vector<std::string>{"X", "X 1"}));
  // No sorting is needed here: the expected order is also the order of the file names, so a tie
  // gives the same list.
  EXPECT_EQ(world.GetQuicksavesList(), (std::vector<std::string>{"Moon base (Old)", "Persistant (Old)"}));
  std::optional<GameSaver::Quicksave> old = world.LoadQuickSave("Persistant (Old)");
  ASSERT_TRUE(old);
  EXPECT_EQ(old->globalTime, 99);
  EXPECT_EQ(engine::files::ReadText(world.persistantPath.path), "the current world");
  EXPECT_EQ(Ref::LoadJsonString(Saving::SaveKey::GameQuicksaves), quicksaves) << "the old records stay";

  // A second scene start copies nothing again.
  SaveTranfer::Transfer();
  // The records are still in the store, so a repeated transfer would show up as more than two
  // designs.
  EXPECT_EQ(Blueprint::GetBlueprintNames().size(), 2u);
  EXPECT_EQ(world.GetQuicksavesList().size(), 2u);
}

TEST_F(SaveTransfer, AMalformedElementIsSkippedAndTheRestMoved) {
  const std::string second = R"({"saveName": "Base 2", "globalTime": 1, "mainVesselId": -1, "vessels": []})";
  // The bad elements, a time given as text and a bare number, sit between two good saves, so
  // stopping at the first error would lose "Base 2".
  Store(Saving::SaveKey::GameQuicksaves, std::string(R"({"quicksaves": [)") + kSave + R"(, {"globalTime": "soon"}, 7, )" + second + "]}");
  Store(Saving::SaveKey::BuildQuicksaves, std::string(R"({"buildSaves": [)") + kDesign + R"(, {"parts": 3}, )" + kDesign + "]}");
  SaveTranfer::Transfer();
  std::vector<std::string> moved = world.GetQuicksavesList();
  std::sort(moved.begin(), moved.end());  // written within the same instant, the listing may tie
  EXPECT_EQ(moved, (std::vector<std::string>{"Base 2 (Old)", "Moon base (Old)"}));
  std::vector<std::string> designs = Blueprint::GetBlueprintNames();
  std::sort(designs.begin(), designs.end());
  // The skipped element uses up no number: the second design is "X 1", not "X 2".
  EXPECT_EQ(designs, (std::vector<std::string>{"X", "X 1"}));
}

TEST_F(SaveTransfer, AFreshInstallationOnlyMarksItDone) {
  SaveTranfer::Transfer();
  // With an empty store the flag is still set, while no design, quicksave or persistent save
  // appears.
  EXPECT_TRUE(Saving::LoadSetting(Saving::SettingKey::transferComplete));
  EXPECT_TRUE(Blueprint::GetBlueprintNames().empty());
  EXPECT_TRUE(world.GetQuicksavesList().empty());
  EXPECT_FALSE(world.HasPersistant());
}

}  // namespace
}  // namespace apsis::test
