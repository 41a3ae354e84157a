// The grid with the shipped part set: switches that follow neighbours reach the icons, and a
// footprint that grows by its switches sets aside what it now covers.
#include <gtest/gtest.h>

#include <map>

#include "app/component_types.hpp"
#include "buildscene/part_grid.hpp"
#include "engine/engine.hpp"
#include "engine/files.hpp"
#include "engine/node.hpp"
#include "parts/blueprint.hpp"
#include "parts/sprite_mesh.hpp"

namespace apsis {
namespace {

// Fixture that drops shipped parts into a real PartGrid and reads the result back from their icons
// and applied data. Members are destroyed in reverse order, so defs outlives the engine and the
// grid, whose parts point into defs.
class ShippedPartsGridTest : public ::testing::Test {
 protected:
  void SetUp() override { app::RegisterComponentTypes(); }
  // Loads a definition on first use and keeps it. A file that fails to load fails the test and
  // leaves an empty PartData under that name, so the reference stays usable. Map entries don't
  // move when others are added, which keeps the pointers held by placed parts valid.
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
  // Places a part and runs the queue before returning, so a caller can check icons and neighbours
  // at once.
  PartGrid::PartPtr Drop(const std::string& name, Vector2 at) {
    auto p = std::make_shared<PlacedPart>(at, Orientation{}, 0, &Def(name), std::vector<std::string>{});
    grid->PlacePart(p, true);
    grid->ProcessQueue();
    return p;
  }
  // Follows child indexes down from the part's icon. A missing object fails the test even inside
  // EXPECT_FALSE, so a wrong path can't pass as a hidden object.
  bool Shown(const PartGrid::PartPtr& p, std::vector<int> path) {
    engine::Node* icon = grid->IconOf(p.get());
    engine::Node* n = icon ? icon->FindByIndexPath(path) : nullptr;
    EXPECT_TRUE(n) << "no icon object at that path";
    return n && n->activeSelf();
  }
  // The width an engine's interstage strip is drawn at.
  float CoverWidth(const PartGrid::PartPtr& engine) {
    engine::Node* icon = grid->IconOf(engine.get());
    engine::Node* n = icon ? icon->FindByIndexPath(std::vector<int>{1, 0}) : nullptr;
    auto* mesh = n ? n->GetComponent<SpriteMesh>() : nullptr;
    EXPECT_TRUE(mesh) << "no interstage strip";
    // The mesh point stores half the drawn width: 2 stands for a strip 4 wide.
    return mesh ? mesh->points.at(0).width * 2 : 0;
  }

  std::map<std::string, PartData> defs;
  engine::Engine eng;
  PartGrid* grid = engine::Node::Create("Grid")->AddComponent<PartGrid>();
};

TEST_F(ShippedPartsGridTest, EngineCoverFollowsTheWidthOfTheTankBelow) {
  // The tank is 2 high, so the engine at y 2 stands on its top.
  auto tank = Drop("Fuel Tank 4x2", {10, 0});
  auto engine = Drop("Engine Kestrel", {10, 2});
  EXPECT_TRUE(Shown(engine, {1}));
  EXPECT_FLOAT_EQ(CoverWidth(engine), 4);

  grid->RemovePart(tank);
  grid->ProcessQueue();
  EXPECT_FALSE(Shown(engine, {1}));

  // A second stack 10 units to the right, with the engine at y 3 on a tank 3 high.
  Drop("Fuel Tank 6x3", {20, 0});
  auto wider = Drop("Engine Kestrel", {20, 3});
  EXPECT_TRUE(Shown(wider, {1}));
  EXPECT_FLOAT_EQ(CoverWidth(wider), 6);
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
  // With nothing below, the wall goes back from 6 wide to its own 2, and the icon to its first
  // look.
  EXPECT_FLOAT_EQ(wall->appliedData.surfaces[0].size.x, 2);
  EXPECT_TRUE(Shown(wall, {0}));
}

TEST_F(ShippedPartsGridTest, GrownFootprintSetsAsideWhatItNowCovers) {
  auto engine = Drop("Engine Titan", {20, 4});
  // The beam stands 3.5 units right of the engine's pivot, and at first both fit. A strip 8 wide
  // centred on x 20 reaches x 24, past the beam at 23.5.
  auto beam = Drop("Beam 1x4", {23.5f, 4});
  ASSERT_EQ(grid->parts.size(), 2u);

  Drop("Fuel Tank 8x4", {20, 0});  // the engine's interstage now spans the tank's 8 units
  EXPECT_EQ(grid->inactiveParts, PartGrid::PartList{beam});
  EXPECT_FLOAT_EQ(CoverWidth(engine), 8);
}

// Loading tests each part against the parts near it only; it must find what testing every pair
// finds, for the shipped designs and for a dense jumble of turned and mirrored parts.
TEST_F(ShippedPartsGridTest, LoadingFindsTheConnectionsThatTestingEveryPairFinds) {
  std::vector<std::vector<PlacedPartSave>> designs;
  for (const char* name : {"Lander", "Sounding Rocket", "Two-Stage Orbiter"}) {
    auto text = engine::files::ReadText(engine::files::DataDir() / "Blueprints" / (std::string(name) + ".bp"));
    auto bp = text ? Blueprint::Parse(*text) : std::nullopt;
    ASSERT_TRUE(bp) << name;
    designs.push_back(bp->parts);
  }
  const char* kinds[] = {"Fuel Tank 2x2", "Engine Kestrel", "Separator 2", "Fairing Wall", "Nose Cone 2", "Beam 1x4"};
  std::vector<PlacedPartSave> jumble;
  // 17 columns at a pitch of 1.5 make parts 2 wide overlap their neighbours. The cycles of 3, 5
  // and 4 for mirroring and turning repeat together after 60 parts.
  for (int i = 0; i < 300; ++i) {
    PlacedPartSave p;
    p.partName = kinds[i % 6];
    p.position = {float(i % 17) * 1.5f, float(i / 17) * 1.5f};
    p.orientation = Orientation(i % 3 ? 1 : -1, i % 5 ? 1 : -1, -90 * (i % 4));
    jumble.push_back(p);
  }
  designs.push_back(jumble);
  auto lookup = [this](const std::string& name) -> const PartData* { return &Def(name); };
  for (const auto& design : designs) {
    PartGrid::PartList parts;
    for (PlacedPart& p : PlacedPartSave::FromSave(design, lookup)) parts.push_back(std::make_shared<PlacedPart>(std::move(p)));
    grid->LoadBuild(parts, {});
    size_t connected = 0;
    for (const auto& p : grid->parts) {
      // A copy, so the others are all parts but p itself.
      PlacedPart pairwise(*p, {}, true);
      // The loaded part's switches have already shaped its applied data. Both searches must test
      // that same shape, or the keys could differ for reasons other than the search.
      pairwise.appliedData = p->appliedData;
      PlacedPart::PartPointers others;
      for (const auto& q : grid->parts)
        if (q != p) others.push_back(q.get());
      pairwise.UpdateInteractionKeysOf(others, Utility::Location::build);
      EXPECT_EQ(p->interactionKeys, pairwise.interactionKeys) << p->partData->name;
      connected += p->interactionKeys.size() > 1;
    }
    // Guards against an empty match: if both searches found nothing, the comparisons above would
    // still pass.
    EXPECT_GT(connected, 0u);
  }
}

}  // namespace
}  // namespace apsis
