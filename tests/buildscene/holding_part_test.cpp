/*
 * Checks how a held part and its icon react to flips, quarter turns and a skin change. Held builds
 * the holder from a part and a drawn icon. A flip or turn has to change the part's orientation,
 * the holding offset and the icon together, so that the pivot stays where it was, and the tests
 * read these back.
 */
#include "buildscene/holding_part.hpp"

#include <gtest/gtest.h>

#include "buildscene/part_grid.hpp"
#include "engine/node.hpp"
#include "grid_fixture.hpp"

namespace apsis {
namespace {

class HoldingPartTest : public ::testing::Test {
 protected:
  // A held 2 × 2 block with its pivot at (1, 0), origin drawn at the finger (5, 5).
  HoldingPart Held(PartData& def) {
    def.centerOfRotation = {1, 0};
    auto part = test::Place(def, {0, 0});
    engine::Node* icon = PartGrid::LoadIcon(def, part->orientation, 0, {0, 0, 0}, {1, 1, 1}, root, 100, Color{}, false);
    icon->SetWorldPosition({5, 5, 0});
    return HoldingPart({0, 0}, part, icon);
  }
  static Vector2 Drawn(const HoldingPart& h) {
    return h.partIcon->worldPosition().xy();
  }

  // Members are built in this order: the component types and data folder have to be ready before
  // the engine and before an icon is loaded.
  test::FixtureData data;
  engine::Engine eng;
  engine::Node* root = engine::Node::Create("Held");
  PartData block = test::Block("Block", 2, 2);
};

TEST_F(HoldingPartTest, FlipXKeepsThePivotUnderTheFinger) {
  HoldingPart h = Held(block);
  h.FlipX(0);
  EXPECT_EQ(h.part->orientation, Orientation(-1, 1, 0));
  // Mirroring about the origin moves the pivot from x 1 to -1; an offset of 2 brings it back to 1,
  // so the icon is drawn at 5 + 2 = 7.
  EXPECT_EQ(h.holdingOffset, (Vector2{2, 0}));
  EXPECT_EQ(Drawn(h), (Vector2{7, 5}));
  EXPECT_EQ(h.partIcon->localScale().x, -1);
  h.FlipX(0);
  EXPECT_EQ(h.part->orientation, Orientation(1, 1, 0));
  EXPECT_EQ(h.holdingOffset, (Vector2{0, 0}));
  EXPECT_EQ(Drawn(h), (Vector2{5, 5}));
}

TEST_F(HoldingPartTest, FourQuarterTurnsComeBack) {
  HoldingPart h = Held(block);
  for (int i = 0; i < 4; ++i) h.Rotate90(0);
  EXPECT_EQ(h.part->orientation.z, 0);
  EXPECT_NEAR(h.holdingOffset.x, 0, 1e-5);
  EXPECT_NEAR(h.holdingOffset.y, 0, 1e-5);
  EXPECT_NEAR(Drawn(h).x, 5, 1e-5);
  EXPECT_NEAR(Drawn(h).y, 5, 1e-5);
  EXPECT_EQ(root->childCount(), 1u);  // each turn replaced the icon
}

TEST_F(HoldingPartTest, ShowsOnlyTheHeldKeys) {
  // The fixture's "Cover" child is shown by a mirrored part only.
  PartData::Switch::Output show;
  show.code = "x";
  // Path 0 is the icon's first child, the one checked below.
  show.path = {0};
  block.switchData.outputs = {show};
  HoldingPart h = Held(block);
  h.FlipX(0);
  EXPECT_TRUE(h.partIcon->child(0)->activeSelf());
  h.FlipX(0);
  EXPECT_FALSE(h.partIcon->child(0)->activeSelf());
}

TEST_F(HoldingPartTest, EmptyHoldersAndSkinlessParts) {
  EXPECT_TRUE(HoldingPart::isNull(nullptr));
  HoldingPart empty;
  EXPECT_TRUE(HoldingPart::isNull(&empty));
  HoldingPart h = Held(block);
  EXPECT_FALSE(HoldingPart::isNull(&h));
  h.NextSkin();
  EXPECT_EQ(h.part->skinId, 0);
}

}  // namespace
}  // namespace apsis
