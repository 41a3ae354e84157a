/*
 * Checks that an orientation mirrors first and turns second, for vectors, angles and other
 * orientations. x and y hold the mirroring, z the turn in degrees, with clockwise negative.
 */
#include <gtest/gtest.h>

#include "parts/orientation.hpp"

namespace apsis {
namespace {

TEST(Orientation, ConstructionTurnsAndFlips) {
  // A zero scale reads as 1.
  EXPECT_EQ(Orientation(0, 0, 0), Orientation(1, 1, 0));
  EXPECT_EQ(Orientation(-1, 0, -90).x, -1);
  Orientation o;
  std::vector<int> turns;
  // The fifth turn shows the wrap: after -270 comes 0, not -360.
  for (int i = 0; i < 5; ++i) {
    o.Rotate90();
    turns.push_back(o.z);
  }
  EXPECT_EQ(turns, (std::vector<int>{-90, -180, -270, 0, -90}));

  // Flips act on the outer axes. After a quarter turn the part's own y lies along outer x, so
  // FlipX changes y.
  Orientation q(1, 1, -90);
  q.FlipX();
  EXPECT_EQ(q, Orientation(1, -1, -90));
  q.FlipY();
  EXPECT_EQ(q, Orientation(-1, -1, -90));
  Orientation h(1, 1, -180);
  h.FlipX();
  EXPECT_EQ(h, Orientation(-1, 1, -180));
  h.FlipY();
  EXPECT_EQ(h, Orientation(-1, -1, -180));
  Orientation odd(5, 1, 0);  // anything but 1 flips to 1
  odd.FlipX();
  EXPECT_EQ(odd.x, 1);
}

TEST(Orientation, VectorsAndAngles) {
  Vector2 v = Vector2{1, 0} * Orientation(-1, 1, -90);
  EXPECT_EQ(v, (Vector2{0, 1}));  // mirrored to (-1, 0), then turned a quarter clockwise
  EXPECT_EQ((Vector2{1, 2} * Orientation(1, 1, -180)), (Vector2{-1, -2}));
  // Mirrored to (1, -2); -270 then equals a quarter turn counter-clockwise, giving (2, 1).
  EXPECT_EQ((Vector2{1, 2} * Orientation(1, -1, -270)), (Vector2{2, 1}));
  Vector2 slanted = Vector2{1, 0} * Orientation(1, 1, 45);
  EXPECT_NEAR(slanted.x, 0.7071068f, 1e-6);
  EXPECT_NEAR(slanted.y, 0.7071068f, 1e-6);
  // The z component is dropped to 0.
  EXPECT_EQ((Vector3{1, 2, 3} * Orientation(1, 1, -90)), (Vector3{2, -1, 0}));

  EXPECT_NEAR(0.0f * Orientation(-1, 1, 0), 3.1415927f, 1e-6);
  EXPECT_NEAR(0.0f * Orientation(1, -1, -90), -1.5707964f, 1e-6);
  EXPECT_NEAR(1.0f * Orientation(1, -1, 0), -1.0f, 1e-6);

  // Whole degrees: +360 mirrored both ways, 0 left-right only, -180 top-bottom only, +180 not mirrored.
  EXPECT_EQ(180 * Orientation(-1, -1, -90), 270);
  EXPECT_EQ(180 * Orientation(-1, 1, -90), -90);
  EXPECT_EQ(180 * Orientation(1, -1, -90), -270);
  EXPECT_EQ(180 * Orientation(1, 1, -90), 90);

  // Scales multiply and turns add: -90 - 180 = -270.
  EXPECT_EQ(Orientation(-1, 1, -90) + Orientation(-1, -1, -180), Orientation(1, -1, -270));
  EXPECT_EQ(Orientation(1, 1, 0) + Orientation(-1, 1, -90), Orientation(-1, 1, -90));
}

}  // namespace
}  // namespace apsis
