/*
 * Checks parts placed in the world: where their edges join, when their hitboxes overlap, and how
 * the keys from neighbours reshape them. A PlacedPart refers to a shared PartData and keeps its
 * own appliedData, which the switch outputs change. UpdateInteractionKeys collects keys from the
 * neighbours and the location, and UpdateData then evaluates the outputs with them. The connection
 * and overlap checks read appliedData together with position and orientation, so moving a part
 * needs no rebuild.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "engine/log.hpp"
#include "parts/placed_part.hpp"

namespace apsis {
namespace {

using Output = PartData::Switch::Output;

// A 2 x 2 block with its origin at the middle of its bottom edge and a named edge on each side.
PartData Block() {
  PartData d;
  d.name = "Block";
  // One strip from (0, 0) to (0, 2) with half width 1.
  d.hitbox = {{{{0, 0, 1}, {0, 2, 1}}, false}};
  // The tests below pick edges by index: 0 bottom, 1 top, 2 left, 3 right.
  d.attachmentSurfaces = {{"bottom", {2, 0}, {-1, 0}, true},
                          {"top", {2, 0}, {-1, 2}, true},
                          {"left", {0, 2}, {-1, 0}, false},
                          {"right", {0, 2}, {1, 0}, false}};
  return d;
}

// Sixteen combinations cover the eight distinct placements twice, because mirroring both ways
// equals half a turn.
std::vector<Orientation> AllOrientations() {
  std::vector<Orientation> all;
  for (int x : {1, -1})
    for (int y : {1, -1})
      for (int z : {0, -90, -180, -270}) all.emplace_back(x, y, z);
  return all;
}

// Starts inside out, so the first vertex sets both corners.
struct Box {
  Vector2 min{1e9f, 1e9f}, max{-1e9f, -1e9f};
};
// The vertices are already shrunk by 0.001 on each side, so a block measures 1.998 here; its
// centre is unaffected.
Box Bounds(const PlacedPart& p) {
  Box b;
  for (const auto& m : p.appliedData.hitboxes)
    for (Vector2 v : m.vertices) {
      Vector2 w = p.GetWorldPosition(v);
      b.min = {std::min(b.min.x, w.x), std::min(b.min.y, w.y)};
      b.max = {std::max(b.max.x, w.x), std::max(b.max.y, w.y)};
    }
  return b;
}

// Starting from 0 hides the negative values that SurfacesConnect gives for edges lying apart.
float Longest(const PlacedPart& a, const PlacedPart& b) {
  float best = 0;
  for (const auto& sa : a.appliedData.surfaces)
    for (const auto& sb : b.appliedData.surfaces) best = std::max(best, PlacedPart::SurfacesConnect(a, sa, b, sb));
  return best;
}

// Every orientation of both parts: stacked and side by side they join along the full edge without
// overlapping, and the edge that connects is the one facing the neighbour; pushed 0.01 into each other
// they overlap.
TEST(PlacedPartConnections, TwoBlocksInEveryOrientation) {
  PartData block = Block();
  for (const Orientation& oa : AllOrientations())
    for (const Orientation& ob : AllOrientations())
      for (Vector2 dir : {Vector2{0, 1}, Vector2{1, 0}, Vector2{0, -1}, Vector2{-1, 0}}) {
        PlacedPart a({10, 10}, oa, 0, &block, {});
        PlacedPart b({0, 0}, ob, 0, &block, {});
        // Put b's box right beside a's box in direction dir.
        Box ba = Bounds(a), bb = Bounds(b);
        // b stands at the origin, so cb is the offset from its position to its centre. The origin
        // is on an edge of the block, which is why centres and not positions are lined up.
        Vector2 ca = (ba.min + ba.max) * 0.5f, cb = (bb.min + bb.max) * 0.5f;
        b.position = ca - cb + dir * 2.0f;
        SCOPED_TRACE(testing::Message() << "a " << oa.x << oa.y << oa.z << " b " << ob.x << ob.y << ob.z << " dir "
                                        << dir.x << "," << dir.y);
        EXPECT_NEAR(Longest(a, b), 2, 1e-4);
        EXPECT_FALSE(PlacedPart::IsOverplaing(a, b));
        EXPECT_FALSE(PlacedPart::IsOverplaing(b, a));
        // The list holds a itself too; it must not count as its own neighbour, or all four flags
        // would be set.
        std::vector<const PlacedPart*> both = {&a, &b};
        std::vector<bool> flags = a.GetConnectionSurfaces(both);
        ASSERT_EQ(flags.size(), 4u);
        EXPECT_EQ(std::count(flags.begin(), flags.end(), true), 1);
        for (size_t i = 0; i < 4; ++i) {
          const auto& s = block.attachmentSurfaces[i];
          // Relative to the centre, the middle of an edge is a unit vector, so the facing edge is
          // the one where it equals dir.
          Vector2 mid = a.GetWorldPosition(s.start + s.size * 0.5f) - ca;
          bool facing = std::fabs(mid.x - dir.x) < 1e-4f && std::fabs(mid.y - dir.y) < 1e-4f;
          EXPECT_EQ(flags[i], facing) << "surface " << i;
        }
        // Each hitbox is inset by 0.001, which leaves a gap of 0.002 between touching blocks. A
        // push of 0.01 closes it and leaves 0.008 of overlap.
        b.position = b.position - dir * 0.01f;
        EXPECT_TRUE(PlacedPart::IsOverplaing(a, b));
        EXPECT_TRUE(PlacedPart::IsOverplaing(b, a));
      }
}

TEST(PlacedPartConnections, EdgeTolerancesAndDirections) {
  PartData block = Block();
  PlacedPart a({0, 0}, {}, 0, &block, {});
  const auto& top = block.attachmentSurfaces[1];
  const auto& bottom = block.attachmentSurfaces[0];
  const auto& left = block.attachmentSurfaces[2];
  // a's top spans x -1 to 1 and b's bottom -0.5 to 1.5, so they share 1.5. The distance of 0.04
  // across the edges is accepted, 0.06 below is not.
  PlacedPart b({0.5f, 2.04f}, {}, 0, &block, {});
  EXPECT_NEAR(PlacedPart::SurfacesConnect(a, top, b, bottom), 1.5f, 1e-5);
  b.position = {0.5f, 2.06f};
  EXPECT_EQ(PlacedPart::SurfacesConnect(a, top, b, bottom), 0);
  b.position = {0, 2};
  EXPECT_EQ(PlacedPart::SurfacesConnect(a, top, b, left), 0);  // horizontal never meets vertical
  // b's bottom now spans 2 to 4, a gap of 1 after a's end at 1.
  b.position = {3, 2};
  EXPECT_NEAR(PlacedPart::SurfacesConnect(a, top, b, bottom), -1, 1e-5);  // apart: negative gap
  // Footprint that grows by 0.01 never joins: 0.01 is not more than the threshold.
  b.position = {1.99f, 2};
  std::vector<PlacedPart*> parts = {&a, &b};
  EXPECT_FALSE(a.SurfaceConnects(a.appliedData.surfaces[1], parts));
  b.position = {1.9f, 2};
  EXPECT_TRUE(a.SurfaceConnects(a.appliedData.surfaces[1], parts));
}

TEST(PlacedPartOverlap, SquaresSideBySideAndHitboxOnlyStrips) {
  PartData block = Block();
  PlacedPart a({0, 0}, {}, 0, &block, {});
  PlacedPart b({2, 0}, {}, 0, &block, {});
  EXPECT_FALSE(PlacedPart::IsOverplaing(a, b));
  // The offset moves a, not b: 0.01 to the right is more than the gap of 0.002.
  EXPECT_TRUE(PlacedPart::IsOverplaing(a, {0.01f, 0}, b));
  EXPECT_TRUE(PlacedPart::IsOverplaing(a, {1, 0.5f}, b));
  PlacedPart big({0, -5}, {}, 0, &block, {});
  // The enlarged box spans x -10 to 10 and y -5 to 15 in the world, so no outlines cross and a
  // test of edges alone would miss the overlap.
  big.appliedData.hitboxes[0].vertices = {{-10, 0}, {10, 0}, {-10, 20}, {10, 20}};
  EXPECT_TRUE(PlacedPart::IsOverplaing(a, big));  // wholly inside

  // One strip with hitboxOnly set is enough to rule out overlap, whichever part comes first.
  PartData pickOnly = block;
  pickOnly.hitbox[0].hitboxOnly = true;
  PlacedPart c({0, 0}, {}, 0, &pickOnly, {});
  EXPECT_FALSE(PlacedPart::IsOverplaing(a, c));
  EXPECT_FALSE(PlacedPart::IsOverplaing(c, a));
  EXPECT_TRUE(PlacedPart::IsInside({0, 1}, c, 0));  // still picked by a finger
}

TEST(PlacedPartInside, EdgeAllowance) {
  PartData block = Block();
  PlacedPart a({5, 5}, Orientation(1, 1, -90), 0, &block, {});
  // Turned a quarter clockwise the block spans x 5..7, y 4..6.
  EXPECT_TRUE(PlacedPart::IsInside({6, 5}, a, 0));
  // The block ends at y = 6, so this point is about 0.2 outside: refused without allowance,
  // accepted with 0.25. At 6.3 even that is too little.
  EXPECT_FALSE(PlacedPart::IsInside({6, 6.2f}, a, 0));
  EXPECT_TRUE(PlacedPart::IsInside({6, 6.2f}, a, 0.25f));
  EXPECT_FALSE(PlacedPart::IsInside({6, 6.3f}, a, 0.25f));
}

TEST(PlacedPartPoints, TriggersAreOneSided) {
  PartData trigger, plain;
  trigger.switchPoints = {{"on", {0, 0}, "2 wide", true, false}};
  plain.switchPoints = {{"on", {0, 0}, "2 wide", false, false}};
  PartData otherType = trigger;
  otherType.switchPoints[0].type = "4 wide";
  PlacedPart a({1, 1}, {}, 0, &trigger, {});
  // The points are about 0.071 apart, which still counts as meeting. The orientation has no effect
  // because the point lies at the part's origin.
  PlacedPart b({1.05f, 1.05f}, Orientation(-1, 1, -90), 0, &plain, {});
  PlacedPart c({1, 1}, {}, 0, &otherType, {});
  std::vector<PlacedPart*> ab = {&a, &b};
  EXPECT_EQ(b.GetSwitchPoints(ab), std::vector<bool>{true});   // a's trigger turns b's point on
  EXPECT_EQ(a.GetSwitchPoints(ab), std::vector<bool>{false});  // b's point is no trigger
  std::vector<PlacedPart*> bc = {&b, &c};
  EXPECT_EQ(b.GetSwitchPoints(bc), std::vector<bool>{false});  // type differs
  b.position = {1.08f, 1.08f};                                  // 0.113 apart
  EXPECT_EQ(b.GetSwitchPoints(ab), std::vector<bool>{false});
  // With no point matched, the location key and the mirror key "x" remain.
  b.UpdateInteractionKeys(ab, Utility::Location::build);
  EXPECT_EQ(b.interactionKeys, (std::vector<std::string>{"build", "x"}));
  b.position = a.position;
  b.UpdateInteractionKeys(ab, Utility::Location::build);
  // Keys from matched points come before the location, and mirror keys come last.
  EXPECT_EQ(b.interactionKeys, (std::vector<std::string>{"on", "build", "x"}));
}

TEST(PlacedPartKeys, NeighboursDriveTheKeys) {
  PartData block = Block();
  auto a = std::make_unique<PlacedPart>(Vector2{0, 0}, Orientation(-1, -1, 0), 0, &block, std::vector<std::string>{});
  auto b = std::make_unique<PlacedPart>(Vector2{0, 0}, Orientation(), 0, &block, std::vector<std::string>{});
  // The keys can also be collected from a list of owning pointers, without building a list of
  // plain ones.
  std::vector<std::unique_ptr<PlacedPart>> parts;
  parts.push_back(std::move(a));
  parts.push_back(std::move(b));
  parts[0]->UpdateInteractionKeys(parts, Utility::Location::build);
  parts[1]->UpdateInteractionKeys(parts, Utility::Location::game);
  // a is mirrored top-bottom and hangs below its origin, so the two bottom edges meet.
  EXPECT_EQ(parts[0]->interactionKeys, (std::vector<std::string>{"bottom", "build", "x", "y"}));
  // An unmirrored part gets neither "x" nor "y", and here the location is game.
  EXPECT_EQ(parts[1]->interactionKeys, (std::vector<std::string>{"bottom", "game"}));
}

TEST(AppliedPartData, SurfaceAndHitboxOutputs) {
  PartData d = Block();
  // Outputs can name this variable instead of repeating its condition.
  d.switchData.variables = {{"grow", "wide?1:0"}};
  d.switchData.outputs = {
      {"grow", Output::Type::Surface, Output::MeshSetType::Width, {}, {}, 1, 0},      // top edge
      {"gone?-100:0", Output::Type::Surface, Output::MeshSetType::Width, {}, {}, 3, 0},  // right edge
      {"up?0.5:0", Output::Type::Surface, Output::MeshSetType::PosY, {}, {}, 0, 0},
      {"wide?1:0", Output::Type::Hitbox, Output::MeshSetType::Width, {}, {}, 1, 0},
      {"wide?2:0", Output::Type::Hitbox, Output::MeshSetType::PosX, {}, {}, 0, 0},
      {"wide?9:0", Output::Type::Hitbox, Output::MeshSetType::UVy, {}, {}, 0, 0},
      {"wide?1:0", Output::Type::Surface, Output::MeshSetType::Width, {}, {}, 9, 0},  // out of range: skipped
      {"wide?1:0", Output::Type::Hitbox, Output::MeshSetType::Width, {}, {}, 5, 3},
  };
  // Built without keys, so the size outputs evaluate to 0 and the edges keep their defined
  // measures.
  PlacedPart p({0, 0}, {}, 0, &d, {});
  EXPECT_EQ(p.appliedData.surfaces[1].size, (Vector2{2, 0}));
  // The applied edge drops the name; key names have to be read from the definition.
  EXPECT_TRUE(p.appliedData.surfaces[1].switchName.empty());

  // Set by hand in place of UpdateInteractionKeys, so that the outputs are tested without
  // neighbours.
  p.interactionKeys = {"wide", "gone", "up"};
  bool hitboxChanged = false, surfaceChanged = false;
  p.UpdateData(hitboxChanged, surfaceChanged);
  EXPECT_TRUE(hitboxChanged);
  EXPECT_TRUE(surfaceChanged);
  const auto& top = p.appliedData.surfaces[1];
  EXPECT_EQ(top.size, (Vector2{4, 0}));  // grows by 1 at both ends, same centre
  EXPECT_EQ(top.start, (Vector2{-2, 2}));
  // 2 - 2 * 100 would be far below zero, so the length stops at 0 instead of turning the edge
  // round.
  EXPECT_EQ(p.appliedData.surfaces[3].surfaceLenght(), 0);
  EXPECT_EQ(p.appliedData.surfaces[0].start, (Vector2{-1, 0.5f}));
  // PosX moves point 0 by 2, while Width raises the half width of point 1 from 1 to 2.
  EXPECT_EQ(p.appliedData.hitboxes[0].hitboxPoints[0], (Vector3{2, 0, 1}));
  EXPECT_EQ(p.appliedData.hitboxes[0].hitboxPoints[1], (Vector3{0, 2, 2}));
  // The vertices are rebuilt from the changed points: the right side of point 1 is 0 + 2 - 0.001.
  EXPECT_NEAR(p.appliedData.hitboxes[0].vertices[3].x, 1.999f, 1e-6);

  // The same keys again: values are offsets from the definition, so nothing changes.
  hitboxChanged = surfaceChanged = false;
  p.UpdateData(hitboxChanged, surfaceChanged);
  EXPECT_FALSE(hitboxChanged);
  EXPECT_FALSE(surfaceChanged);
  EXPECT_EQ(p.appliedData.surfaces[1].size, (Vector2{4, 0}));

  // A vanished edge never connects.
  PlacedPart right({2, 0}, {}, 0, &d, {});
  std::vector<PlacedPart*> parts = {&p, &right};
  EXPECT_FALSE(p.SurfaceConnects(p.appliedData.surfaces[3], parts));

  // A reversed edge grows the same way.
  PartData r = Block();
  r.attachmentSurfaces[1].size = {-2, 0};
  r.attachmentSurfaces[1].start = {1, 2};
  r.switchData.outputs = {{"t", Output::Type::Surface, Output::MeshSetType::Width, {}, {}, 1, 0}};
  PlacedPart q({0, 0}, {}, 0, &r, {});
  EXPECT_EQ(q.appliedData.surfaces[1].size, (Vector2{-2, 0}));  // no key "t": value 0
  PartData r2 = r;
  r2.switchData.outputs[0].code = "0.5";
  PlacedPart q2({0, 0}, {}, 0, &r2, {});
  // Growing by 0.5 at both ends keeps the direction: the size goes from -2 to -3 and the start
  // from 1 to 1.5, with the centre still at 0.
  EXPECT_EQ(q2.appliedData.surfaces[1].size, (Vector2{-3, 0}));
  EXPECT_EQ(q2.appliedData.surfaces[1].start, (Vector2{1.5f, 2}));
}

TEST(PlacedPart, CopiesAndSkins) {
  PartData d = Block();
  // Three empty skin slots are enough, since NextSkin is tested on the index alone.
  d.skins.skins.resize(3);
  PlacedPart a({1, 2}, Orientation(-1, 1, -90), 2, &d, {});
  // With true as the last argument the copy keeps the placement but builds no applied data; with
  // false it is built anew.
  PlacedPart undo(a, {}, true);
  EXPECT_TRUE(undo.appliedData.hitboxes.empty());
  EXPECT_EQ(undo.orientation, a.orientation);
  EXPECT_EQ(undo.position, a.position);
  PlacedPart copy(a, {}, false);
  EXPECT_EQ(copy.appliedData.hitboxes.size(), 1u);
  EXPECT_TRUE(copy.interactionKeys.empty());
  // Index 2 is the last of three, so the next one wraps to 0.
  a.NextSkin();
  EXPECT_EQ(a.skinId, 0);
  PartData plain = Block();
  PlacedPart b({0, 0}, {}, 0, &plain, {});
  // Without skins the index stays 0, so there is no division by an empty count.
  b.NextSkin();
  EXPECT_EQ(b.skinId, 0);
  // A missing definition is allowed and leaves the applied data empty.
  PlacedPart none({0, 0}, {}, 0, nullptr, {});
  EXPECT_TRUE(none.appliedData.surfaces.empty());
  // (1, 0) is mirrored to (-1, 0), turned clockwise to (0, 1), then moved by the position (1, 2).
  EXPECT_EQ(a.GetWorldPosition({1, 0}), (Vector2{1, 3}));
}

}  // namespace
}  // namespace apsis
