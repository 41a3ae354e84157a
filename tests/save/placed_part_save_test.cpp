/*
 * Follows a design from its saved form back to placed parts and checks what the reading does with
 * data it cannot use. The tests build or parse saves, hand them to FromSave together with a name
 * lookup, and compare the parts that come out. Unknown names shorten the result and a skin index
 * beyond a part's skins is replaced, both with a log entry, so log capture has to begin before
 * FromSave runs.
 */
#include "parts/placed_part_save.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <memory>

#include "support/log_capture.hpp"
#include "parts/blueprint.hpp"

namespace apsis {
namespace {

struct Catalogue {
  Catalogue() {
    for (const char* name : {"Capsule", "Fuel Tank", "Engine"}) defs[name].name = name;
  }
  // The lambda holds this and returns pointers into defs, so the catalogue must outlive the lookup
  // and the parts made with it. A map keeps its entries in place when others are added.
  PartLookup Lookup() const {
    return [this](const std::string& name) -> const PartData* {
      auto it = defs.find(name);
      return it == defs.end() ? nullptr : &it->second;
    };
  }
  std::map<std::string, PartData> defs;
};

TEST(PlacedPartSaveTest, ADesignOfTwoPartsComesBackAsPlacedParts) {
  Catalogue catalogue;
  std::vector<std::unique_ptr<PlacedPart>> grid;
  // The capsule has no skins here, so its index 1 comes through unchanged.
  grid.push_back(std::make_unique<PlacedPart>(Vector2(4, 8.5f), Orientation(1, 1, 0), 1,
                                              &catalogue.defs["Capsule"], std::vector<std::string>{}));
  grid.push_back(std::make_unique<PlacedPart>(Vector2(4, 6.5f), Orientation(-1, 1, -90), 0,
                                              &catalogue.defs["Fuel Tank"], std::vector<std::string>{}));
  grid[0]->interactionKeys = {"top", "build"};

  Blueprint design(Vector3(3, 4, -25), grid, 0);
  EXPECT_EQ(design.saveName, "");
  std::optional<Blueprint> read = Blueprint::Parse(design.ToText(false));
  ASSERT_TRUE(read);
  EXPECT_EQ(read->cameraPosition, Vector3(3, 4, -25));

  std::vector<PlacedPart> parts = PlacedPartSave::FromSave(read->parts, catalogue.Lookup());
  ASSERT_EQ(parts.size(), 2u);
  for (size_t i = 0; i < parts.size(); ++i) {
    // Compared by address: the part must point at the catalogue's own definition.
    EXPECT_EQ(parts[i].partData, grid[i]->partData) << i;
    EXPECT_EQ(parts[i].position, grid[i]->position) << i;
    EXPECT_EQ(parts[i].orientation, grid[i]->orientation) << i;
    EXPECT_EQ(parts[i].skinId, grid[i]->skinId) << i;
    EXPECT_TRUE(parts[i].interactionKeys.empty()) << "keys are rebuilt by the reader, not stored";
  }
  EXPECT_EQ(parts[1].orientation, Orientation(-1, 1, -90));
}

TEST(PlacedPartSaveTest, ASkinThePartDoesNotHaveBecomesItsFirstSoTurningSkinsCannotOverflow) {
  Catalogue catalogue;
  // Two skins make 0 and 1 valid. 2147483647 is the largest 32-bit int, and adding one to it would
  // overflow, so it is set to 0 and NextSkin then goes to 1.
  catalogue.defs["Capsule"].skins.skins.resize(2);
  std::vector<PlacedPartSave> saves(3);
  for (auto& s : saves) s.partName = "Capsule";
  saves[0].skinId = 1;
  saves[1].skinId = 2147483647;
  saves[2].partName = "Engine";  // no skins at all: the stored index is kept as it is
  saves[2].skinId = 5;
  testing::LogCapture log;
  std::vector<PlacedPart> parts = PlacedPartSave::FromSave(saves, catalogue.Lookup());
  ASSERT_EQ(parts.size(), 3u);
  EXPECT_EQ(parts[0].skinId, 1);
  EXPECT_EQ(parts[1].skinId, 0);
  EXPECT_THAT(log.infos, ::testing::Contains("Part Capsule has no skin 2147483647; skin 0 is used"));
  parts[1].NextSkin();
  EXPECT_EQ(parts[1].skinId, 1);
  EXPECT_EQ(parts[2].skinId, 5);
}

TEST(PlacedPartSaveTest, UnknownPartNamesAreDroppedAndTheRestKeepsItsOrder) {
  Catalogue catalogue;
  std::optional<Blueprint> read = Blueprint::Parse(
      R"({"parts": [{"partName": "Capsule"}, {"partName": "Warp Drive"}, {"partName": "Engine"}, {}]})");
  ASSERT_TRUE(read);
  testing::LogCapture log;
  std::vector<PlacedPart> parts = PlacedPartSave::FromSave(read->parts, catalogue.Lookup());
  // Of four entries the first and third survive and close up to indices 0 and 1; the entry without
  // a name is looked up as an empty string.
  ASSERT_EQ(parts.size(), 2u);
  EXPECT_EQ(parts[0].partData->name, "Capsule");
  EXPECT_EQ(parts[1].partData->name, "Engine");
  EXPECT_EQ(log.errors, (std::vector<std::string>{"Could not get part by name: Warp Drive",
                                                  "Could not get part by name: "}));
}

}  // namespace
}  // namespace apsis
