/*
 * Checks the pure helper functions for intervals, rounding, line and triangle geometry, label
 * text, interaction keys and camera projection. Each call gets literal input and its result is
 * compared directly, so no engine or scene is needed. Many cases sit on a boundary, such as
 * touching ends, ties and degenerate shapes, and pin down which way it falls.
 */
#include <gtest/gtest.h>

#include "parts/orientation.hpp"
#include "parts/part_data.hpp"
#include "parts/utility.hpp"

namespace apsis {
namespace {

TEST(UtilityIntervals, OverlapAndRange) {
  EXPECT_FLOAT_EQ(Utility::Overlap(0, 2, 1, 3), 1);
  EXPECT_FLOAT_EQ(Utility::Overlap(2, 0, 3, 1), 1);
  // A gap comes back as a negative number, here 1 - 2 = -1, so callers can tell it from intervals
  // that merely touch.
  EXPECT_FLOAT_EQ(Utility::Overlap(0, 1, 2, 3), -1);
  EXPECT_FLOAT_EQ(Utility::Overlap(0, 4, 1, 2), 1);
  // The value comes first, then the two ends of the range; the flag decides whether a value on an
  // end counts as inside.
  EXPECT_TRUE(Utility::IsInsideRange(1.0f, 2.0f, 1.0f, true));
  EXPECT_FALSE(Utility::IsInsideRange(1.0f, 2.0f, 1.0f, false));
  EXPECT_TRUE(Utility::IsInsideRange(1.5f, 2.0f, 1.0f, false));
  // With the flag left out, a value equal to an end counts as inside.
  EXPECT_TRUE(Utility::IsInsideRange(1.0, 1.0, 0.0));
}

TEST(UtilityRounding, HalvesGoToTheEvenNeighbour) {
  // Doubling, rounding ties to even and halving gives these: 0.75 becomes 1.5, then 2, then 1,
  // while 1.25 becomes 2.5, then 2, then 1.
  const std::pair<float, float> cases[] = {{0.25f, 0}, {0.75f, 1}, {-0.25f, 0}, {-0.75f, -1}, {1.25f, 1},
                                           {1.3f, 1.5f}, {2.74f, 2.5f}, {-3.1f, -3}};
  for (auto [in, out] : cases) EXPECT_EQ(Utility::RoundToHalf(in), out) << in;
  EXPECT_EQ(Utility::RoundToHalf(Vector2{0.75f, 0.3f}), (Vector2{1, 0.5f}));
  Vector2 r = Utility::RotateZ({1, 0}, 1.5707964f);
  EXPECT_NEAR(r.x, 0, 1e-6);
  EXPECT_NEAR(r.y, 1, 1e-6);
}

TEST(UtilityLines, SegmentsAndDistances) {
  EXPECT_TRUE(Utility::LineLineIntersect({0, 0}, {1, 0}, {1, 0}, {1, 1}));   // touching ends
  EXPECT_TRUE(Utility::LineLineIntersect({0, 0}, {2, 2}, {0, 2}, {2, 0}));   // crossing
  EXPECT_FALSE(Utility::LineLineIntersect({0, 0}, {2, 0}, {1, 0}, {3, 0}));  // collinear overlap
  EXPECT_FALSE(Utility::LineLineIntersect({0, 0}, {1, 0}, {2, -1}, {2, 1}));
  EXPECT_FLOAT_EQ(Utility::DistanceSqrtToLine({0, 1}, {-1, 0}, {1, 0}), 1);
  // The result is a squared distance: the nearest point is the end at x 1, 2 away, so 4.
  EXPECT_FLOAT_EQ(Utility::DistanceSqrtToLine({3, 0}, {-1, 0}, {1, 0}), 4);  // past the end
  EXPECT_FLOAT_EQ(Utility::DistanceSqrtToLine({3, 4}, {0, 0}, {0, 0}), 25);  // zero-length segment
}

TEST(Triangulator, InsideWithEdgeAndIntersections) {
  Vector2 A{0, 0}, B{2, 0}, C{0, 2};
  EXPECT_TRUE(Triangulator::InsideTriangle({0.5f, 0.5f}, A, B, C, 0));
  EXPECT_FALSE(Triangulator::InsideTriangle({1, -0.1f}, A, B, C, 0));
  // The last argument widens the triangle: the point lies 0.1 below the base, which a margin of
  // 0.2 accepts.
  EXPECT_TRUE(Triangulator::InsideTriangle({1, -0.1f}, A, B, C, 0.2f));
  EXPECT_FALSE(Triangulator::InsideTriangle({1, -0.3f}, A, B, C, 0.2f));
  // A and C at the same height take the other corner as origin.
  EXPECT_TRUE(Triangulator::InsideTriangle({1, 0.5f}, {0, 0}, {1, 2}, {2, 0}, 0));
  EXPECT_FALSE(Triangulator::InsideTriangle({1, 2.5f}, {0, 0}, {1, 2}, {2, 0}, 0));
  EXPECT_FALSE(Triangulator::InsideTriangle({0, 0}, {0, 0}, {1, 0}, {2, 0}, 0));  // degenerate, no crash

  EXPECT_TRUE(Triangulator::Intersect({0, 0}, {10, 0}, {0, 10}, {1, 1}, {2, 1}, {1, 2}));  // b inside a
  EXPECT_TRUE(Triangulator::Intersect({1, 1}, {2, 1}, {1, 2}, {0, 0}, {10, 0}, {0, 10}));  // a inside b
  // Neither triangle contains the other; the second one's vertical side at x 1 cuts the first
  // one's base.
  EXPECT_TRUE(Triangulator::Intersect({0, 0}, {2, 0}, {0, 2}, {1, -1}, {3, 1}, {1, 1}));
  EXPECT_FALSE(Triangulator::Intersect({0, 0}, {1, 0}, {0, 1}, {5, 5}, {6, 5}, {5, 6}));
}

TEST(UtilityText, SplitLinesAndCount) {
  // A slash breaks the line and an ampersand stands for a literal slash. The slashes must be
  // replaced first, or the one made from the ampersand would break the line too.
  EXPECT_EQ(Utility::SplitLines("a/b&c"), "a\r\nb/c");
  // Counts the breaks, not the resulting three lines; the ampersand adds none.
  EXPECT_EQ(Utility::GetLinesCount("a/b/c&d"), 2);
  EXPECT_EQ(Utility::SplitLines(""), "");
}

TEST(UtilityKeys, SurfacesPointsLocationThenFlips) {
  PartData d;
  d.attachmentSurfaces = {{"top", {2, 0}, {-1, 2}, false}, {"", {2, 0}, {-1, 0}, false}, {"side", {0, 2}, {1, 0}, false}};
  d.switchPoints = {{"p1", {}, "2 wide", false, false}, {"p2", {}, "2 wide", false, false}};
  // The unnamed surface adds no key although its flag is set, and p1 is left out because its flag
  // is false.
  auto keys = Utility::GetKeys(d, Utility::Location::build, Orientation(-1, -1, 0), {true, true, true}, {false, true});
  EXPECT_EQ(keys, (std::vector<std::string>{"top", "side", "p2", "build", "x", "y"}));
  // Short flag arrays (held part, picker) give only the place and flips.
  EXPECT_EQ(Utility::GetKeys(d, Utility::Location::held, Orientation(1, -1, -90), {}, {}),
            (std::vector<std::string>{"held", "y"}));
  EXPECT_EQ(Utility::GetKeys(d, Utility::Location::game, Orientation(), {}, {}), (std::vector<std::string>{"game"}));
}

TEST(UtilityCamera, RelativePositionScalesWithDepth) {
  Vector3 centre = Utility::CameraRelativePosition(60, {640, 360, 10}, 1280, 720);
  EXPECT_NEAR(centre.x, 0, 1e-5);
  EXPECT_NEAR(centre.y, 0, 1e-5);
  Vector3 top = Utility::CameraRelativePosition(60, {640, 720, 10}, 1280, 720);
  // This factor equals 2 * tan(30 degrees), about 1.155, the view height at distance 1. The top
  // edge is half a view height up, so at depth 10 y is about 5.77.
  float k = std::sin(60 * 0.017453292f) / ((std::cos(60 * 0.017453292f) + 1) * 0.5f);
  EXPECT_NEAR(top.y, 10 * 0.5f * k, 1e-4);
  EXPECT_EQ(top.z, 10);
}

}  // namespace
}  // namespace apsis
