/*
 * Checks what joints do to parts: how much of two surfaces touches, which drag faces stay exposed,
 * what breaking a joint changes, and which switch points and keys are active. The tests place box
 * parts and join them by surface index, where BoxPart's order is 0 bottom, 1 top, 2 left, 3 right.
 * A joint is listed by both of its parts, and its covered length is taken off their drag faces by
 * UpdateDragSurfaces. DestroyJoint undoes both and calls the regroup hook.
 */
#include <cmath>

#include "flight/part.hpp"
#include "flight_fixture.hpp"

namespace apsis::test {
namespace {

class PartJoint : public FlightTest {};

TEST_F(PartJoint, CoveredLengthOfTwoSurfaces) {
  const PartData tank = BoxPart("Tank", 2, 2);
  const PartData wide = BoxPart("Wide", 4, 1);
  Orientation turned;
  turned.Rotate90();  // -90: the bottom surface runs downwards along x = 0
  Orientation mirrored(-1, 1, 0);
  struct Case {
    const char* name;
    const PartData* a;
    int surfaceA;
    const PartData* b;
    int surfaceB;
    Orientation orientationB;
    Vector2 anchor;  // b's origin relative to a's
    float expected;
  };
  // The expected value is the shared length. A tank's top runs from x = -1 to 1; shifted by 0.5
  // the other covers -0.5 to 1.5, which leaves 1.5. A gap of 0.04 still counts as touching and
  // 0.06 does not, while surfaces at right angles share nothing.
  const Case cases[] = {
      {"stacked, full width", &tank, 1, &tank, 0, {}, {0, 2}, 2},
      {"stacked, shifted by 0.5", &tank, 1, &tank, 0, {}, {0.5f, 2}, 1.5f},
      {"narrow on wide", &wide, 1, &tank, 0, {}, {0, 1}, 2},
      {"offset 0.04 above still touches", &tank, 1, &tank, 0, {}, {0, 2.04f}, 2},
      {"offset 0.06 above does not", &tank, 1, &tank, 0, {}, {0, 2.06f}, 0},
      {"collinear with a gap", &tank, 1, &tank, 0, {}, {3, 2}, 0},
      {"collinear, ends meet", &tank, 1, &tank, 0, {}, {2, 2}, 0},
      {"side by side", &tank, 3, &tank, 2, {}, {2, 0}, 2},
      {"side by side, half way up", &tank, 3, &tank, 2, {}, {2, 1}, 1},
      {"horizontal against vertical", &tank, 1, &tank, 2, {}, {1, 2}, 0},
      {"turned part's bottom against a side", &tank, 3, &tank, 0, turned, {1, 1}, 2},
      {"mirrored part stacked", &tank, 1, &tank, 0, mirrored, {0, 2}, 2},
  };
  for (const Case& c : cases) {
    Part* a = MakePart(*c.a, {0, 0});
    Part* b = MakePart(*c.b, c.anchor, c.orientationB);
    const float got = Part::Joint::SurfacesConnect(c.anchor, a, c.a->attachmentSurfaces[size_t(c.surfaceA)], b,
                                                   c.b->attachmentSurfaces[size_t(c.surfaceB)]);
    EXPECT_NEAR(got, c.expected, 1e-5f) << c.name;
  }
}

TEST_F(PartJoint, BadSurfaceIndicesGiveAZeroJointListedByBoth) {
  const PartData tank = BoxPart("Tank", 2, 2);
  Part* a = MakePart(tank, {0, 0});
  Part* b = MakePart(tank, {0, 2});
  // A box has surfaces 0 to 3, so each pair holds at least one bad index, including 4, the first
  // past the end.
  for (auto [from, to] : {std::pair{4, 0}, {1, -1}, {-7, 99}}) {
    auto joint = Part::Joint::Create({0, 2}, a, b, from, to, true);
    EXPECT_EQ(joint->coveredAmount, 0) << from << " " << to;
    EXPECT_EQ(a->joints.back(), joint);
    EXPECT_EQ(b->joints.back(), joint);
  }
  // Drag faces skip the out-of-range indices instead of reading past the surface list.
  a->UpdateDragSurfaces();
  // Joints that cover nothing take nothing away, so all four faces remain.
  EXPECT_EQ(a->activeDragSurfaces.size(), 4u);
}

TEST_F(PartJoint, DragFacesShrinkAndDropWithCover) {
  PartData d = BoxPart("Tank", 2, 2);
  d.dragSurfaces.push_back({-1, true, 0, 0.5f});  // a free point face, never covered
  d.dragSurfaces.push_back({9, false, 0, 1});     // an id past the surfaces: never exposed
  Part* p = MakePart(d, {0, 0});
  // The covered lengths are indexed by surface. Of the six faces, the bottom (2 - 2 = 0) and the
  // one with id 9 drop out; the top keeps 2 - 1.5 = 0.5.
  p->UpdateDragSurfaces({2, 1.5f, 0, 0});  // bottom exactly covered, top partly
  ASSERT_EQ(p->activeDragSurfaces.size(), 4u);
  EXPECT_FLOAT_EQ(p->activeDragSurfaces[0].size, 0.5f);  // top
  EXPECT_FLOAT_EQ(p->activeDragSurfaces[1].size, 2);     // left
  EXPECT_FLOAT_EQ(p->activeDragSurfaces[2].size, 2);     // right
  EXPECT_TRUE(p->activeDragSurfaces[3].point);
  // A point face has no direction, so its angle is not a number.
  EXPECT_TRUE(std::isnan(p->activeDragSurfaces[3].angleRad));
  EXPECT_FLOAT_EQ(p->activeDragSurfaces[3].size, 0.5f);

  // Point faces drag the same whatever the direction; a face drags only towards where it points.
  float drag = 0;
  Vector2 centre;
  p->UpdateDragSurfaces({2, 2, 2, 0});  // only the right side and the point face remain
  const float right = d.dragSurfaces[3].angleRad;
  p->GetDrag(right, 0, drag, centre);
  EXPECT_NEAR(drag, 2 + 0.5f, 1e-5f);
  drag = 0;
  // From the opposite side the right face adds nothing and the point face's 0.5 is left.
  p->GetDrag(right + 3.14159265f, 0, drag, centre);
  EXPECT_NEAR(drag, 0.5f, 1e-5f);

  // The centre of drag is weighted by the unmultiplied drag; the multiplier scales the drag only.
  d.dragMultiplier = 3;
  p->centerOfDrag = {0, 1};
  p->node()->SetLocalPosition({4, 0, 0});
  // Both outputs are cleared so that the earlier calls cannot show in the sums below.
  drag = 0;
  centre = {};
  p->GetDrag(right, 0, drag, centre);
  EXPECT_NEAR(drag, 3 * 2.5f, 1e-4f);
  // The part's centre of drag is at (4, 0) + (0, 1) = (4, 1), and the output is that point times
  // 2.5, not yet divided by the total. With the multiplier in the weight, x would be 30 and not
  // 10.
  EXPECT_NEAR(centre.x, 2.5f * 4, 1e-4f);
  EXPECT_NEAR(centre.y, 2.5f * 1, 1e-4f);
}

TEST_F(PartJoint, DestroyingTheOnlyJointExposesTheFacesAndRegroups) {
  const PartData tank = BoxPart("Tank", 2, 2);
  Part* a = MakePart(tank, {0, 0});
  Part* b = MakePart(tank, {0, 2});
  auto joint = Part::Joint::Create({0, 2}, a, b, 1, 0, true);
  a->UpdateDragSurfaces();
  b->UpdateDragSurfaces();
  EXPECT_EQ(a->activeDragSurfaces.size(), 3u);  // top covered
  EXPECT_EQ(b->activeDragSurfaces.size(), 3u);  // bottom covered
  // Static because the hook captures nothing and can still reach it; cleared since it would keep
  // entries from a repeated run.
  static std::vector<std::pair<Part*, bool>> regroups;
  regroups.clear();
  Part::vesselHooks.regroup = [](Part& p, bool disable) { regroups.emplace_back(&p, disable); };

  Part::DestroyJoint(joint, true);
  EXPECT_TRUE(a->joints.empty());
  EXPECT_TRUE(b->joints.empty());
  EXPECT_EQ(a->activeDragSurfaces.size(), 4u);
  EXPECT_EQ(b->activeDragSurfaces.size(), 4u);
  // One call for the joint, made with its first part, and not one for each side.
  ASSERT_EQ(regroups.size(), 1u);
  EXPECT_EQ(regroups[0].first, a);
  EXPECT_TRUE(regroups[0].second);
}

TEST_F(PartJoint, SwitchPointsAndKeysInFlight) {
  PartData lower = BoxPart("Lower", 2, 2);
  // The lower part's point is the trigger. It switches on a point of another part that has the
  // same type text and lies close enough: w2 is 0.05 away and matches, w4 is as close but asks for
  // 4 wide.
  lower.switchPoints = {{"", {0, 2}, "2 wide", true, false}};
  PartData upper = BoxPart("Upper", 2, 1);
  upper.switchPoints = {{"w2", {0, 0}, "2 wide", false, false}, {"w4", {0, 0}, "4 wide", false, false}};
  Part* a = MakePart(lower, {0, 0});
  Part* b = MakePart(upper, {0, 2.05f});  // within 0.1 of the trigger
  Part::Joint::Create({0, 2}, a, b, 1, 0, true);
  std::vector<Part*> parts{a, b};
  EXPECT_EQ(Part::GetSwitchPoints(*b, parts), (std::vector<bool>{true, false}));
  EXPECT_EQ(Part::GetSwitchPoints(*a, parts), (std::vector<bool>{false}));  // b has no triggers
  // Active switch points add their name to the keys, so w2 appears and w4 does not.
  b->CreateKeys(parts);
  EXPECT_NE(std::find(b->interactionKeys.begin(), b->interactionKeys.end(), "w2"), b->interactionKeys.end());
  EXPECT_NE(std::find(b->interactionKeys.begin(), b->interactionKeys.end(), "bottom"), b->interactionKeys.end());
  EXPECT_EQ(std::find(b->interactionKeys.begin(), b->interactionKeys.end(), "w4"), b->interactionKeys.end());
  EXPECT_EQ(Part::GetPartListIndex(b, parts), 1);
  // A part that is not in the list gives -1, and null is treated the same way.
  EXPECT_EQ(Part::GetPartListIndex(nullptr, parts), -1);
}

TEST_F(PartJoint, PartPositionFromBodyValues) {
  // (3, 1) − (1, 1) turned a quarter counter-clockwise is (0, 2).
  const Vector2 p = Part::GetPartPosition({10, 20}, {1, 1}, 90, {3, 1});
  // Adding the turned offset (0, 2) to the body's (10, 20) gives (10, 22).
  EXPECT_NEAR(p.x, 10, 1e-5f);
  EXPECT_NEAR(p.y, 22, 1e-5f);
}

}  // namespace
}  // namespace apsis::test
