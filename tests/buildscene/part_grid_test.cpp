/*
 * Drives a PartGrid directly, without the build scene, using 2 by 2 blocks whose bottom and top
 * edges can connect. Placing a part updates the active and inactive lists at once, while
 * ProcessQueue carries out follow-up work such as bringing back a part that is no longer covered
 * and refreshing interaction keys. Tests therefore call it before they read keys after a drop.
 * LoadBuild has the keys ready without that call.
 */
#include "buildscene/part_grid.hpp"

#include <gtest/gtest.h>

#include <limits>

#include "buildscene/part_neighbours.hpp"
#include "grid_fixture.hpp"
#include "engine/log.hpp"
#include "engine/node.hpp"
#include "engine/render/sprite_renderer.hpp"

namespace apsis {
namespace {

using test::Block;
using test::Place;

class PartGridTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::SetLogSink([this](engine::LogLevel, const std::string& line) { log.push_back(line); });
    grid = engine::Node::Create("Grid")->AddComponent<PartGrid>();
  }
  // The sink captures this fixture, so it is taken out before the log vector and the engine are
  // destroyed.
  void TearDown() override { engine::SetLogSink(nullptr); }

  test::FixtureData data;
  engine::Engine eng;
  PartGrid* grid = nullptr;
  std::vector<std::string> log;
  PartData block = Block("Block", 2, 2);
};

// The parts near a part of a stacked column are the column, however far out (or broken) the
// positions of the other parts are.
TEST_F(PartGridTest, NeighboursOfAPartIgnorePartsFarAwayOrAtOddPositions) {
  const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
  PartGrid::PartList design = {Place(block, {4, 0}), Place(block, {4, 2}), Place(block, {4, 4}), Place(block, {9, 2})};
  for (Vector2 odd : {Vector2{3e38f, -3e38f}, Vector2{inf, 0}, Vector2{-1e9f, 1e9f}}) design.push_back(Place(block, odd));
  design.push_back(Place(block, {nan, nan}));
  for (auto& p : design) p->UpdateData();
  const PartNeighbours near(design);
  const PlacedPart::PartPointers column = {design[0].get(), design[1].get(), design[2].get()};
  EXPECT_EQ(near.Near(*design[1]), column);
  // A part counts as near itself, so one far out lists only itself; a NaN position matches
  // nothing, not even its own.
  EXPECT_EQ(near.Near(*design[4]), (PlacedPart::PartPointers{design[4].get()}));
  EXPECT_TRUE(near.Near(*design.back()).empty());

  grid->LoadBuild({design.begin(), design.begin() + 4}, {});
  // The middle block touches a neighbour at both ends and gets both edge names; the one at x 9
  // touches none and has only build.
  EXPECT_EQ(design[1]->interactionKeys, (std::vector<std::string>{"Bottom", "Top", "build"}));
  EXPECT_EQ(design[3]->interactionKeys, (std::vector<std::string>{"build"}));
}

TEST_F(PartGridTest, DroppedPartSetsTheCoveredPartAsideUntilTakenAway) {
  auto below = Place(block, {4, 0});
  grid->PlacePart(below, true);
  grid->ProcessQueue();
  // Spans x 4.5 to 6.5 against the other's 4 to 6, so the two overlap.
  auto onTop = Place(block, {4.5f, 0});
  grid->PlacePart(onTop, true);

  ASSERT_EQ(grid->parts.size(), 1u);
  EXPECT_EQ(grid->parts[0], onTop);
  ASSERT_EQ(grid->inactiveParts.size(), 1u);
  EXPECT_EQ(grid->inactiveParts[0], below);
  EXPECT_NE(std::find(log.begin(), log.end(), "disabled Block"), log.end());

  grid->TryTakePart({5.5f, 1}, true);  // the grid sits at the origin
  grid->ProcessQueue();
  ASSERT_EQ(grid->parts.size(), 1u);
  EXPECT_EQ(grid->parts[0], below);
  EXPECT_TRUE(grid->inactiveParts.empty());
}

TEST_F(PartGridTest, InactivePartsAreDrawnBehind) {
  grid->PlacePart(Place(block, {4, 0}), true);
  grid->PlacePart(Place(block, {4, 0}), true);
  auto* front = grid->IconOf(grid->parts[0].get());
  auto* back = grid->IconOf(grid->inactiveParts[0].get());
  ASSERT_TRUE(front && back);
  EXPECT_EQ(front->GetComponent<engine::SpriteRenderer>()->sortingOrder, 0);
  EXPECT_EQ(back->GetComponent<engine::SpriteRenderer>()->sortingOrder, PartGrid::kInactiveSortingOffset);
}

TEST_F(PartGridTest, SharedEdgesConnectAndReachTheKeys) {
  // The lower block ends at y 2, where the upper one starts, so Top of one meets Bottom of the
  // other.
  auto bottom = Place(block, {4, 0});
  auto top = Place(block, {4, 2});
  grid->PlacePart(bottom, true);
  grid->PlacePart(top, true);
  grid->ProcessQueue();
  EXPECT_EQ(grid->parts.size(), 2u);
  EXPECT_EQ(bottom->interactionKeys, (std::vector<std::string>{"Top", "build"}));
  EXPECT_EQ(top->interactionKeys, (std::vector<std::string>{"Bottom", "build"}));
  EXPECT_TRUE(PartGrid::CanInteract(*bottom, *top));
  EXPECT_EQ(grid->GetAffected(bottom), PartGrid::PartList{top});
}

TEST_F(PartGridTest, APartBroughtBackReachesTheKeysOfItsNeighbours) {
  auto below = Place(block, {4, 0});
  grid->PlacePart(below, true);
  grid->PlacePart(Place(block, {4.5f, 0}), true);  // sets `below` aside
  auto top = Place(block, {4, 2});
  grid->PlacePart(top, true);
  grid->ProcessQueue();
  ASSERT_EQ(grid->inactiveParts, PartGrid::PartList{below});

  grid->TryTakePart({5.5f, 1}, true);
  grid->ProcessQueue();  // `below` comes back
  grid->ProcessQueue();  // the next frame
  EXPECT_EQ(grid->parts.size(), 2u);
  EXPECT_EQ(below->interactionKeys, (std::vector<std::string>{"Top", "build"}));
  EXPECT_EQ(top->interactionKeys, (std::vector<std::string>{"Bottom", "build"}));
  EXPECT_TRUE(grid->changed.empty());
}

TEST_F(PartGridTest, UndoKeepsTheLastFifteenSteps) {
  // x runs 0, 2 and so on to 36, then the twentieth drop wraps to 0 and covers the first block, so
  // 19 parts are active at the end.
  for (int i = 0; i < 20; ++i) grid->PlacePart(Place(block, {float(2 * i % 38), 0}), true);
  EXPECT_EQ(grid->undoSteps.size(), PartGrid::kMaxUndoSteps);
  // Step k (oldest first) was made before drop 5 + k, when 5 + k parts stood.
  EXPECT_EQ(grid->undoSteps.front().parts.size(), 5u);
  // The first undo lifts the twentieth drop and restores the block it covered, which is why 19
  // stand, then 18, down to 5.
  for (int i = 0; i < 15; ++i) {
    grid->Undo();
    EXPECT_EQ(grid->parts.size(), size_t(19 - i));
  }
  EXPECT_FLOAT_EQ(grid->undoIconAlpha, 0.6f);
  grid->Undo();
  EXPECT_EQ(grid->parts.size(), 5u);
}

TEST_F(PartGridTest, PointCastPicksByDepthThenByEdgeDistance) {
  PartData deep = Block("Deep", 2, 2, 1);
  auto a = Place(block, {0, 0});
  auto b = Place(deep, {0, 0});
  auto c = Place(block, {0, 0});
  // Depth 1 beats depth 0 even though c comes later in the list.
  EXPECT_EQ(PartGrid::PointCastParts({1, 1}, {a, b, c}), b);
  EXPECT_EQ(PartGrid::PointCastParts({1, 1}, {a, c}), c);  // equal depth: the later one
  EXPECT_EQ(PartGrid::PointCastParts({2.2f, 1}, {a}), a);   // second pass, 0.2 outside
  EXPECT_EQ(PartGrid::PointCastParts({2.3f, 1}, {a}), nullptr);
}

TEST_F(PartGridTest, DropsAreClampedIntoTheAreaOnTheHalfLattice) {
  auto p = Place(block, {-3.2f, 1.3f});
  grid->PlacePart(p, true);
  // -3.2 is clamped to the left edge at 0, and 1.3 goes to the nearest half, 1.5.
  EXPECT_EQ(p->position, (Vector2{0, 1.5f}));
  auto q = Place(block, {39.6f, 0});
  grid->PlacePart(q, true);
  // The block is 2 wide, so its origin stops at 38 to keep its right side within 40.
  EXPECT_EQ(q->position, (Vector2{38, 0}));
}

TEST_F(PartGridTest, LoadBuildShiftsADesignStickingOutLeft) {
  // Both blocks move right by 3, which brings the leftmost to 0; moving them together keeps their
  // shared edge.
  PartGrid::PartList design{Place(block, {-3, 0}), Place(block, {-3, 2})};
  grid->LoadBuild(design, {});
  EXPECT_EQ(grid->parts[0]->position, (Vector2{0, 0}));
  EXPECT_EQ(grid->parts[1]->position, (Vector2{0, 2}));
  EXPECT_EQ(grid->parts[0]->interactionKeys, (std::vector<std::string>{"Top", "build"}));
}

TEST_F(PartGridTest, StatisticsOfADesignWithoutEngines) {
  grid->PlacePart(Place(block, {0, 0}), true);
  grid->PlacePart(Place(block, {0, 2}), true);
  EXPECT_FLOAT_EQ(grid->GetMass(), 1.0f);
  EXPECT_EQ(grid->GetTWR(), 0.0f);
  EXPECT_FALSE(grid->HasControlAuthority());
}

TEST_F(PartGridTest, LaunchPositionStandsTheDesignOnTheOriginAndCentresIt) {
  PartLookup lookup = [&](const std::string& n) { return n == "Block" ? &block : nullptr; };
  std::vector<PlacedPartSave> records(3);
  records[0].partName = "Block";
  records[0].position = {10, 5};
  records[1].partName = "Block";
  records[1].position = {12, 5};
  records[2].partName = "Unknown";
  PartGrid::PositionForLaunch(records, 0, lookup);
  // The box spans x 10.001 .. 13.999 and starts at y 5.001; dx = RoundToHalf(-1.999) = -2.
  EXPECT_NEAR(records[0].position.x, -2 - 0.001f, 1e-4);
  // 5 - 5.001: the box is 0.001 smaller than the blocks on each side, so the origin ends just
  // below zero.
  EXPECT_NEAR(records[0].position.y, -0.001f, 1e-4);
  EXPECT_NEAR(records[1].position.x, 0 - 0.001f, 1e-4);

  Vector2 size;
  PartGrid::CenterToPositon(records, size, {0, 10}, lookup);
  EXPECT_NEAR(size.x, 3.998f, 1e-4);
  // The two blocks side by side cover x -2 to 2 around 0, and the first block's centre, one above
  // its origin, lands on y 10.
  EXPECT_NEAR(records[0].position.x + 2, 0, 1e-3);
  EXPECT_NEAR(records[0].position.y + 1, 10, 1e-3);
}

TEST_F(PartGridTest, LaunchPositionOfADesignWithoutKnownPartsLeavesItAlone) {
  std::vector<PlacedPartSave> records(1);
  records[0].partName = "Unknown";
  records[0].position = {3, 4};
  // No name resolves, so there is no box to measure and the record keeps its position.
  PartGrid::PositionForLaunch(records, 0, [](const std::string&) { return nullptr; });
  EXPECT_EQ(records[0].position, (Vector2{3, 4}));
}

}  // namespace
}  // namespace apsis
