// The grid with the shipped part set: switches that follow neighbours reach the icons, and a
// footprint that grows by its switches sets aside what it now covers.
#include <gtest/gtest.h>

#include <map>

#include "app/component_types.hpp"
#include "buildscene/part_grid.hpp"
#include "engine/engine.hpp"
#include "engine/files.hpp"
#include "engine/node.hpp"

namespace apsis {
namespace {

class ShippedPartsGridTest : public ::testing::Test {
 protected:
  void SetUp() override { app::RegisterComponentTypes(); }
  const PartData& Def(const std::string& name) {
    auto it = defs.find(name);
    if (it == defs.end()) {
      std::string error;
      auto d = LoadPartData(engine::files::DataDir() / "Parts" / (name + ".json"), &error);
      EXPECT_TRUE(d) << name << ": " << error;
      it = defs.emplace(name, d ? std::move(*d) : PartData{}).first;
    }
    return it->second;
  }
  PartGrid::PartPtr Drop(const std::string& name, Vector2 at) {
    auto p = std::make_shared<PlacedPart>(at, Orientation{}, 0, &Def(name), std::vector<std::string>{});
    grid->PlacePart(p, true);
    grid->ProcessQueue();
    return p;
  }
  bool Shown(const PartGrid::PartPtr& p, std::vector<int> path) {
    engine::Node* icon = grid->IconOf(p.get());
    engine::Node* n = icon ? icon->FindByIndexPath(path) : nullptr;
    EXPECT_TRUE(n) << "no icon object at that path";
    return n && n->activeSelf();
  }

  std::map<std::string, PartData> defs;
  engine::Engine eng;
  PartGrid* grid = engine::Node::Create("Grid")->AddComponent<PartGrid>();
};

TEST_F(ShippedPartsGridTest, EngineCoverFollowsTheWidthOfTheTankBelow) {
  auto tank = Drop("Fuel Tank 4x2", {10, 0});
  auto engine = Drop("Engine Kestrel", {10, 2});
  EXPECT_TRUE(Shown(engine, {1}));
  EXPECT_TRUE(Shown(engine, {1, 0}));   // 4 wide
  EXPECT_FALSE(Shown(engine, {1, 1}));  // 6 wide

  grid->RemovePart(tank);
  grid->ProcessQueue();
  EXPECT_FALSE(Shown(engine, {1}));

  Drop("Fuel Tank 6x3", {20, 0});
  auto wider = Drop("Engine Kestrel", {20, 3});
  EXPECT_TRUE(Shown(wider, {1}));
  EXPECT_FALSE(Shown(wider, {1, 0}));
  EXPECT_TRUE(Shown(wider, {1, 1}));
}

TEST_F(ShippedPartsGridTest, FairingWidensToThePartItSitsOn) {
  auto tank = Drop("Fuel Tank 6x3", {10, 0});
  auto wall = Drop("Fairing Wall", {10, 3});
  ASSERT_FALSE(wall->appliedData.surfaces.empty());
  EXPECT_FLOAT_EQ(wall->appliedData.surfaces[0].size.x, 6);
  EXPECT_TRUE(Shown(wall, {2}));  // the 6-wide look
  EXPECT_FALSE(Shown(wall, {0}));

  grid->RemovePart(tank);
  grid->ProcessQueue();
  EXPECT_FLOAT_EQ(wall->appliedData.surfaces[0].size.x, 2);
  EXPECT_TRUE(Shown(wall, {0}));
}

TEST_F(ShippedPartsGridTest, GrownFootprintSetsAsideWhatItNowCovers) {
  auto engine = Drop("Engine Titan", {20, 4});
  auto beam = Drop("Beam 1x4", {23.5f, 4});
  ASSERT_EQ(grid->parts.size(), 2u);

  Drop("Fuel Tank 8x4", {20, 0});  // the engine's interstage now spans the tank's 8 units
  EXPECT_EQ(grid->inactiveParts, PartGrid::PartList{beam});
  EXPECT_TRUE(Shown(engine, {1, 1}));
}

}  // namespace
}  // namespace apsis
