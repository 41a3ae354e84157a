// Snapping, dropping and the picker's cells, on hand-made blocks in a scene without a camera (the
// picker's plane is then the build plane).
#include <gtest/gtest.h>

#include <cmath>

#include "buildscene/build.hpp"
#include "buildscene/part_grid.hpp"
#include "buildscene/pick_part_grid.hpp"
#include "engine/log.hpp"
#include "engine/node.hpp"
#include "grid_fixture.hpp"

namespace apsis {
namespace {

using test::Block;
using test::Place;

// Adds a magnet at the middle of the bottom and of the top edge, reading the size back from the
// block's hitbox: the first point's z is half the width, the second point's y the height. A 2 x 2
// block gets magnets at (1, 0) and (1, 2) and turns about (1, 1).
PartData WithMagnets(PartData d, const std::string& type) {
  const float w = d.hitbox[0].hitboxPoints[0].z * 2, h = d.hitbox[0].hitboxPoints[1].y;
  d.switchPoints = {{"", {w / 2, 0}, type, false, true}, {"", {w / 2, h}, type, false, true}};
  d.centerOfRotation = {w / 2, h / 2};
  return d;
}

// Wires a grid, a picker and a Build together by hand, so tests can ask for snap positions
// directly or play a whole touch through OnTouchStay and OnTouchEnd.
class SnappingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::SetLogSink([this](engine::LogLevel, const std::string& line) { log.push_back(line); });
    grid = engine::Node::Create("Grid")->AddComponent<PartGrid>();
    engine::Node* pickerNode = engine::Node::Create("Picker");
    // Cells run right and down from the picker's origin, so 3 columns and 4 rows cover x 0 to 3
    // and y 16 to 20, above the blocks most tests place.
    pickerNode->SetLocalPosition({0, 20, 0});
    picker = pickerNode->AddComponent<PickPartGrid>();
    picker->gridSize.full_value = {3, 4};
    build = engine::Node::Create("Build")->AddComponent<Build>();
    build->buildGrid = grid;
    build->pickGrid = picker;
    build->snapDistance = 1;
  }
  // The sink captures this fixture, so it must be removed before the fixture is gone.
  void TearDown() override { engine::SetLogSink(nullptr); }
  void Put(const PartData& d, Vector2 at) {
    grid->PlacePart(Place(d, at), true);
    grid->ProcessQueue();
  }

  test::FixtureData data;
  engine::Engine eng;
  PartGrid* grid = nullptr;
  PickPartGrid* picker = nullptr;
  Build* build = nullptr;
  std::vector<std::string> log;
  PartData block = Block("Block", 2, 2);
  PartData magnetA = WithMagnets(Block("A", 2, 2), "A");
  PartData magnetB = WithMagnets(Block("B", 2, 2), "B");
};

TEST_F(SnappingTest, FreePartsLandOnTheHalfUnitLattice) {
  const PlacedPart part(Vector2{}, Orientation{}, 0, &block, {});
  // Coordinates are doubled, rounded and halved: 3.2 gives 6.4, then 6, then 3; 4.9 gives 9.8,
  // then 10, then 5.
  EXPECT_EQ(build->GetSnapPosition({3.2f, 4.9f}, part), Vector2(3, 5));
  EXPECT_EQ(build->GetSnapPosition({3.25f, 4}, part), Vector2(3, 4));  // 6.5 doubled goes to the even 6
  // 7.5 doubled goes to the even 8, so a tie can round up as well as down.
  EXPECT_EQ(build->GetSnapPosition({3.75f, 4}, part), Vector2(4, 4));
}

TEST_F(SnappingTest, ATakenSpotIsLeftUpThenDownThenRightThenLeft) {
  struct Case {
    const char* name;
    Vector2 blocker;
    Vector2 finger;
    Vector2 lands;
  };
  // In every case the finger rounds to (4, 4), where the 2 x 2 part overlaps the blocker, and a
  // half-unit step frees it. In the first, the blocker covers y 2.5 to 4.5, so the part moves up
  // to 4.5. Edges that merely touch don't count as overlap.
  for (const Case& c : {
           Case{"finger above, blocked below: up", {4, 2.5f}, {4, 4.1f}, {4, 4.5f}},
           Case{"finger above, blocked above: down", {4, 5.5f}, {4, 4.1f}, {4, 3.5f}},
           Case{"finger below, blocked below: up by the second round", {4, 2.5f}, {4, 3.9f}, {4, 4.5f}},
           Case{"finger right, blocked left: right", {2.5f, 4}, {4.1f, 4}, {4.5f, 4}},
           Case{"finger left, blocked right: left", {5.5f, 4}, {3.9f, 4}, {3.5f, 4}},
       }) {
    SCOPED_TRACE(c.name);
    // The blocker of the previous case would otherwise still take up space.
    grid->ClearBuildSpace();
    Put(block, c.blocker);
    const PlacedPart part(Vector2{}, Orientation{}, 0, &block, {});
    EXPECT_EQ(build->GetSnapPosition(c.finger, part), c.lands);
  }
}

TEST_F(SnappingTest, MagnetsPullTheNearestFreePartnerOfTheirType) {
  Put(magnetA, {4, 4});  // top magnet at (5, 6)
  const PlacedPart a(Vector2{}, Orientation{}, 0, &magnetA, {});
  const PlacedPart b(Vector2{}, Orientation{}, 0, &magnetB, {});
  bool hasSnap = false;

  // The held part's bottom magnet is at (5, 6.9). Snapping brings it onto (5, 6), which puts the
  // part itself at (4, 6).
  EXPECT_EQ(build->GetSnapPosition({4, 6.9f}, a), Vector2(4, 6));  // 0.9 away with range 1
  EXPECT_EQ(build->GetSnapPosition({4, 7.1f}, a), Vector2(4, 7));  // out of range: rounding
  EXPECT_EQ(build->GetSnapPosition({4, 6.9f}, b), Vector2(4, 7));  // another type never pulls

  build->GetMagnetSnapPos({4, 6}, a, hasSnap);
  EXPECT_FALSE(hasSnap);  // an exact fit falls back to rounding, which keeps it
  EXPECT_EQ(build->GetSnapPosition({4, 6}, a), Vector2(4, 6));

  // The nearest partner's spot is covered: the next one wins.
  build->snapDistance = 2;
  Put(magnetA, {7, 4});  // top magnet at (8, 6)
  Put(block, {4, 6});
  // The held bottom magnet is at (6.3, 6.3), about 1.33 from the magnet at (5, 6) and 1.73 from
  // the one at (8, 6). Both are within 2, but the block covers the place the nearer one would
  // give.
  EXPECT_EQ(build->GetMagnetSnapPos({5.3f, 6.3f}, a, hasSnap), Vector2(7, 6));
  EXPECT_TRUE(hasSnap);
}

// Discarding has to win over snapping, both while the part is drawn and when it is let go.
TEST_F(SnappingTest, APartDrawnOverThePickerIsDiscardedEvenWithAMagnetJustOutside) {
  build->snapDistance = 3;
  Put(magnetA, {4, 14});  // top magnet at (5, 16), just right of and below the picker's drop area
  HoldingPart& held = build->holdingParts[0];
  // Fills finger 0's slot directly, in place of a pick-up from the picker.
  held = HoldingPart({0, 0}, Place(magnetA, {0, 0}), engine::Node::Create("Icon"));
  const Vector2 finger{1.5f, 16.2f};  // pivot (2.5, 17.2): over the picker
  build->OnTouchStay(0, finger, {0, 0});
  EXPECT_FLOAT_EQ(build->snapStrength[0], 0);
  const Vector3 icon = held.partIcon->worldPosition();
  EXPECT_EQ(Vector2(icon.x, icon.y), finger);  // drawn under the finger, not at the magnet
  // Shows that the magnet really is in reach: the held one at (2.5, 16.2) is about 2.5 from (5,
  // 16), with a range of 3. Without this the discard below would prove little.
  ASSERT_TRUE(build->GetSnapPosition(finger, *held.part) == Vector2(4, 16));
  build->OnTouchEnd(0, finger, false);
  // What remains is the magnet block placed at the start; the held part was not added.
  EXPECT_EQ(grid->parts.size(), 1u);
  EXPECT_TRUE(HoldingPart::isNull(&build->holdingParts[0]));
}

TEST_F(SnappingTest, DiscardZoneIsThePickerAndOutsideTheAreaWithOpenBounds) {
  // The build area lies strictly between x -0.5 and 40.5, so a point on either bound is already
  // discarded.
  EXPECT_TRUE(build->IsInsideDiscardZone({-0.5f, 5}));
  EXPECT_FALSE(build->IsInsideDiscardZone({-0.49f, 5}));
  EXPECT_TRUE(build->IsInsideDiscardZone({40.5f, 5}));
  EXPECT_TRUE(build->IsInsideDiscardZone({-1, 19}));  // beside the picker's cells, over its buttons
  EXPECT_FALSE(build->IsInsideDiscardZone({20, 30}));
}

// The leg turns about its own left edge, so mirrored at x 3 it covers x 2 to 3 and its side lies
// on the body's left edge. Mirrored at the finger's rounded x 3.5 it would reach half a unit into
// the body, so the snap has to be measured again after the flip.
TEST_F(SnappingTest, FlipToStickPlacesTheMirroredPartWhereItsOwnSnapWasMeasured) {
  PartData body = Block("Body", 2, 2);
  body.attachmentSurfaces.push_back({"Left", {0, 2}, {0, 0}, false});
  body.attachmentSurfaces.push_back({"Right", {0, 2}, {2, 0}, false});
  PartData leg = Block("Leg", 1, 2);
  leg.attachmentSurfaces = {{"Side", {0, 2}, {0, 0}, false}};
  leg.flip2stickX = true;
  leg.centerOfRotation = {0, 1};
  Put(body, {3, 4});

  HoldingPart& held = build->holdingParts[0];
  held = HoldingPart({0, 0}, Place(leg, {0, 0}), engine::Node::Create("Icon"));
  // Leaves in the log what the drop itself writes, for the count at the end.
  log.clear();
  build->OnTouchEnd(0, {3.4f, 4}, false);  // unmirrored it joins nothing; mirrored its side meets the body

  ASSERT_EQ(grid->parts.size(), 2u);
  EXPECT_TRUE(grid->inactiveParts.empty()) << "the body was set aside";
  // The body was placed first, so index 1 is the leg.
  const PlacedPart& placed = *grid->parts[1];
  EXPECT_EQ(placed.orientation.x, -1);
  EXPECT_EQ(placed.position, Vector2(3, 4));
  EXPECT_EQ(std::count(log.begin(), log.end(), "disabled Body"), 0);
}

TEST_F(SnappingTest, PickIndexClampsColumnAndRowOnTheAreasEdges) {
  // At the origin, the picker's local coordinates and those of the build plane agree.
  picker->node()->SetLocalPosition({0, 0, 0});
  struct Case {
    Vector2 local;
    int index;
  };
  // Cells count down a column first, so the index is column * 4 + row: (1.5, -0.5) is column 1,
  // row 0, index 4, and (2.9, -3.9) is 2 * 4 + 3 = 11. A point just past an edge gives -1 instead
  // of being clamped.
  for (const Case& c : {Case{{0.5f, -0.5f}, 0}, Case{{0.5f, -3.5f}, 3}, Case{{1.5f, -0.5f}, 4}, Case{{2.9f, -3.9f}, 11},
                        Case{{0, 0}, 0}, Case{{0.5f, -4}, 3} /* bottom edge: still the column's last cell */,
                        Case{{3, -0.5f}, 8} /* right edge: the last column */, Case{{3, -4}, 11},
                        Case{{-0.01f, -1}, -1}, Case{{1, 0.01f}, -1}, Case{{3.01f, -1}, -1}}) {
    EXPECT_EQ(picker->PickIndex(c.local), c.index) << c.local.x << ", " << c.local.y;
  }
  EXPECT_TRUE(picker->IsInsideDropArea({-1, -1}));  // over the category buttons: drop, not pick
  EXPECT_FALSE(picker->IsInsidePickArea({-1, -1}));
}

TEST_F(SnappingTest, PickerTakesTheCellsPartAndNothingBeyondTheList) {
  picker->node()->SetLocalPosition({0, 0, 0});
  std::vector<PartData> defs;
  for (int i = 0; i < 5; ++i) defs.push_back(Block("P" + std::to_string(i), 1, 1));
  picker->categories = {{"All", {}}, {"None", {}}};
  // Pointers are taken after the vector is full, since growing it would move the definitions.
  for (const auto& d : defs) picker->categories[0].parts.push_back(&d);
  auto taken = picker->TryTakePart({1.5f, -0.5f});  // column 1, row 0: the fifth part
  ASSERT_TRUE(taken);
  EXPECT_EQ(taken->part->partData->name, "P4");
  // One row further down is index 5, one past the last of five parts.
  EXPECT_FALSE(picker->TryTakePart({1.5f, -1.5f}));  // beyond the last part
  picker->SelectCategory(1);
  EXPECT_FALSE(picker->TryTakePart({0.5f, -0.5f}));  // an empty category
  picker->categories.clear();
  picker->SelectCategory(0);
  EXPECT_FALSE(picker->TryTakePart({0.5f, -0.5f}));  // no categories at all
}

TEST_F(SnappingTest, TouchingALockedPartUnlocksItInsteadOfTakingIt) {
  picker->node()->SetLocalPosition({0, 0, 0});
  PartData d = Block("Locked", 1, 1);
  picker->categories = {{"All", {&d}}};
  std::vector<std::string> unlocked;
  picker->isPartUnlocked = [&](const std::string& name) {
    return std::find(unlocked.begin(), unlocked.end(), name) != unlocked.end();
  };
  picker->unlockPart = [&](const std::string& name) { unlocked.push_back(name); };
  // The first touch yields no part but calls unlockPart; the same touch then succeeds because
  // isPartUnlocked now finds the name.
  EXPECT_FALSE(picker->TryTakePart({0.5f, -0.5f}));
  EXPECT_EQ(unlocked, std::vector<std::string>{"Locked"});
  EXPECT_TRUE(picker->TryTakePart({0.5f, -0.5f}));
}

TEST(LaunchChecksTest, TheFirstFailedCheckGivesItsWarning) {
  struct Case {
    bool control;
    float twr;
    bool parachute;
    int warning;  // -1: launches at once
  };
  const char* texts[] = {"您的火箭没有太空舱，将无法控制",
                         "你们的发动机功率不够，无法将火箭升空//要么使用功率更大的发动机，要么减小火箭的质量",
                         "你的火箭没有降落伞"};
  // The checks run in the order control, thrust, parachute, so the first row, which fails all
  // three, gives the control warning. A ratio of exactly 1 is enough. NaN and infinity must not
  // trigger the thrust warning.
  for (const Case& c : {Case{false, 0, false, 0}, Case{true, 0.99f, true, 1}, Case{true, 1, false, 2},
                        Case{true, NAN, true, -1}, Case{true, 1.5f, false, 2}, Case{true, INFINITY, true, -1}}) {
    const Build::LaunchCheck* failed = Build::FirstFailedLaunchCheck(c.control, c.twr, c.parachute);
    if (c.warning < 0) {
      EXPECT_EQ(failed, nullptr) << c.twr;
    } else {
      ASSERT_NE(failed, nullptr) << c.twr;
      EXPECT_STREQ(failed->text, texts[c.warning]);
    }
  }
}

}  // namespace
}  // namespace apsis
