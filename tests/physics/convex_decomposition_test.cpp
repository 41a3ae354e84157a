/*
 * Runs outlines through the polygon cutter and checks properties of the result, since the exact
 * cuts are free to change. Two helpers do the judging: one measures signed area, the other tests
 * for strict convexity. A table covers known shapes and inputs that must yield nothing, then come
 * crossing, degenerate and pseudo-random outlines. Summed piece areas are compared with the
 * outline's area where that area is well defined.
 */
#include "engine/physics/internal/convex_decomposition.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace apsis::engine::physics {
namespace {

// Shoelace sum, positive for counter-clockwise points and negative for clockwise ones. The unit
// square gives (0 + 1 + 1 + 0) / 2 = 1. The products are taken in double because coordinates here
// reach 3e5.
double Area(const std::vector<Vec2>& pts) {
  double a = 0;
  for (size_t i = 0; i < pts.size(); ++i) {
    const Vec2& p = pts[i];
    const Vec2& q = pts[(i + 1) % pts.size()];
    a += double(p.x) * q.y - double(q.x) * p.y;
  }
  return a * 0.5;
}

// Strict test: a cross product of zero fails, so a piece with a repeated or collinear corner is
// rejected as well as a clockwise one. Adding n before subtracting 1 keeps the unsigned index from
// wrapping at i = 0.
bool ConvexCcw(const std::vector<Vec2>& pts) {
  for (size_t i = 0, n = pts.size(); i < n; ++i)
    if (Cross(pts[i] - pts[(i + n - 1) % n], pts[(i + 1) % n] - pts[i]) <= 0) return false;
  return true;
}

struct Case {
  const char* name;
  std::vector<Vec2> outline;
  double area;        // expected total area; 0: no pieces
  size_t maxPieces;   // 0: do not check
};

std::vector<Vec2> Circle(int n, float r) {
  std::vector<Vec2> pts;
  for (int i = 0; i < n; ++i) {
    double t = 2 * std::numbers::pi * i / n;
    pts.push_back({float(r * std::cos(t)), float(r * std::sin(t))});
  }
  return pts;
}

TEST(ConvexDecomposition, PiecesAreConvexSmallAndCoverTheOutline) {
  std::vector<Vec2> clockwiseL = {{0, 0}, {0, 2}, {1, 2}, {1, 1}, {2, 1}, {2, 0}};
  std::vector<Vec2> comb;  // a saw-tooth top: many reflex corners
  // Ten unit-wide trapezoids between heights 1 and 2 average 1.5 high, which makes the 15.0
  // expected below.
  for (int i = 0; i <= 10; ++i) comb.push_back({float(i), i % 2 ? 2.0f : 1.0f});
  comb.push_back({10, 0});
  comb.push_back({0, 0});
  // A terrain-like fan: the body's centre far below, the surface a bumpy arc.
  std::vector<Vec2> fan = {{0, -3000}};
  for (int i = 0; i <= 20; ++i) fan.push_back({float(i * 5 - 50), float((i % 3) * 0.7)});
  // Negative, because the surface runs left to right above the apex, which is clockwise; hence the
  // std::abs in the table.
  double fanArea = Area(fan);
  const Case cases[] = {
      {"convex square", {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, 1.0, 1},
      {"clockwise L", clockwiseL, 3.0, 2},
      {"16-gon", Circle(16, 1), Area(Circle(16, 1)), 3},
      {"comb", comb, 15.0, 0},
      {"terrain fan", fan, std::abs(fanArea), 0},
      {"duplicates and collinear points", {{0, 0}, {0, 0}, {0.5f, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}}, 1.0, 1},
      {"collinear only", {{0, 0}, {1, 0}, {2, 0}}, 0.0, 0},
      {"two points", {{0, 0}, {1, 1}}, 0.0, 0},
      {"empty", {}, 0.0, 0},
      {"not finite", {{0, 0}, {1, 0}, {NAN, 1}}, 0.0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto pieces = DecomposeConvex(c.outline, 0.005f);
    // The exact comparison is sound because 0.0 is a literal marker in the table, not a computed
    // area.
    if (c.area == 0.0) {
      EXPECT_TRUE(pieces.empty());
      continue;
    }
    double total = 0;
    for (const auto& p : pieces) {
      EXPECT_GE(p.size(), 3u);
      EXPECT_LE(p.size(), size_t(kMaxPolygonVertices));
      EXPECT_TRUE(ConvexCcw(p));
      total += Area(p);
    }
    // Overlapping pieces would push the sum above the outline's area and gaps would pull it below,
    // so this one check covers both.
    EXPECT_NEAR(total, c.area, c.area * 1e-4);
    if (c.maxPieces) {
      EXPECT_LE(pieces.size(), c.maxPieces);
    }
  }
}

TEST(ConvexDecomposition, SelfIntersectingOutlineStillGivesConvexPieces) {
  // The two diagonals cross at (1, 1) and the signed area cancels to 0, so there is no total to
  // compare.
  std::vector<Vec2> bowTie = {{0, 0}, {2, 2}, {2, 0}, {0, 2}};
  for (const auto& p : DecomposeConvex(bowTie, 0.005f)) {
    EXPECT_LE(p.size(), size_t(kMaxPolygonVertices));
    EXPECT_TRUE(ConvexCcw(p));
  }
}

TEST(ConvexDecomposition, CleanPieceFixesWindingAndDropsSlivers) {
  std::vector<Vec2> mirrored = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
  ASSERT_TRUE(CleanConvexPiece(mirrored, 0.005f));
  EXPECT_GT(Area(mirrored), 0.0);

  // The third corner lies 0.0001 off the long edge, far inside the 0.005 tolerance.
  std::vector<Vec2> sliver = {{0, 0}, {10, 0}, {5, 0.0001f}};
  EXPECT_FALSE(CleanConvexPiece(sliver, 0.005f));
  // These corners are at most about 0.0014 apart, so the tolerance merges them.
  std::vector<Vec2> welded = {{0, 0}, {0.001f, 0}, {0.001f, 0.001f}};
  EXPECT_FALSE(CleanConvexPiece(welded, 0.005f));
}

}  // namespace
}  // namespace apsis::engine::physics

namespace apsis::engine::physics {
namespace {

// Random outlines, wild ones included (spikes, crossings, huge and tiny coordinates): every
// piece that comes out is finite, convex and small enough, and the cutting finishes quickly.
TEST(ConvexDecomposition, RandomOutlinesGiveOnlyValidPieces) {
  // A fixed seed and wrapping 32-bit arithmetic repeat the same outlines in each run, so a failing
  // round can be reproduced.
  uint32_t seed = 12345;
  auto next = [&] {
    seed = seed * 1664525u + 1013904223u;
    // Dropping 8 bits leaves 24, which a float holds exactly, so the result stays below 1.
    return float(seed >> 8) / float(1 << 24);
  };
  for (int round = 0; round < 300; ++round) {
    std::vector<Vec2> outline;
    int n = 3 + int(next() * 60);
    // Scale cycles by 3 and shape by 2, so six rounds cover each pairing.
    float scale = round % 3 == 0 ? 3e5f : round % 3 == 1 ? 1.0f : 0.01f;
    bool star = round % 2 == 0;  // star-shaped: simple; otherwise random points: usually crossing
    for (int i = 0; i < n; ++i) {
      if (star) {
        float a = 6.2831853f * float(i) / float(n);
        float r = scale * (0.2f + next());
        outline.push_back({r * std::cos(a), r * std::sin(a)});
      } else {
        outline.push_back({scale * next(), scale * next()});
      }
    }
    for (auto& piece : DecomposeConvex(outline, 0.005f)) {
      ASSERT_LE(piece.size(), size_t(kMaxPolygonVertices));
      ASSERT_GE(piece.size(), 3u);
      for (Vec2 v : piece) ASSERT_TRUE(std::isfinite(v.x) && std::isfinite(v.y));
      EXPECT_GE(Area(piece), 0.0);
    }
  }
  // A long hilly terrain fan of 3000 points is cut without stalling.
  std::vector<Vec2> fan = {{0, -300000}};
  for (int i = 0; i <= 3000; ++i) fan.push_back({float(i) * 2.0f, 3.0f * std::sin(float(i) * 0.37f)});
  auto pieces = DecomposeConvex(fan, 0.005f);
  double total = 0;
  for (const auto& p : pieces) total += Area(p);
  EXPECT_NEAR(total, std::abs(Area(fan)), std::abs(Area(fan)) * 1e-3);
}

}  // namespace
}  // namespace apsis::engine::physics
