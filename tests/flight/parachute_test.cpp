/*
 * Checks when a parachute may half open, fully open or be cut, and how the canopy hangs; one test
 * does the same for landing legs in time warp. The chute's state is a number on its move module: 0
 * packed, 1 half open, 2 fully open, 3 cut. Using the part or running frames moves the target,
 * which Target reads. Place sets height and speed by dividing them between the scene's moving
 * frame and the body. The warp flag and frame velocity are process-wide, so they are set around
 * the calls that need them.
 */
#include <cmath>

#include "engine/physics/collider.hpp"
#include "flight/modules/landing_leg_module.hpp"
#include "flight/modules/move_module.hpp"
#include "flight/modules/parachute_module.hpp"
#include "staging_fixture.hpp"

namespace apsis::test {
namespace {

class Parachute : public StagingTest {
 protected:
  // Air up to 30000 m puts the 0.8 limit at 24000 m, just under the 24500 m row of the table.
  Parachute() {
    auto& data = home.home->data;
    data.hasAtmosphere = true;
    data.ATMOSPHERE_DATA.PHYSICS.height = 30000;
    data.ATMOSPHERE_DATA.PHYSICS.density = 0.005;
    data.ATMOSPHERE_DATA.PHYSICS.curve = 10;
  }
  // A tank with the shipped parachute on top, formed into a vessel.
  ParachuteModule* ChuteOnTank(Vector2 at = {0, 0}) {
    Part* base = Box(tank, at, 1);
    Part* chute = Shipped("Parachute", at + Vector2{0, 2});
    Part::Joint::Create({0, 2}, base, chute, 1, 0, false);
    // Done after the joint exists, so the faces it covers no longer count for drag.
    chute->UpdateDragSurfaces();
    Form(base);
    return chute->GetModule<ParachuteModule>();
  }
  // The vessel `heightAboveGround` above the (flat) ground, falling with the given true speed, of
  // which the scene's moving frame carries all but `sceneSpeed`.
  void Place(ParachuteModule* chute, double heightAboveGround, float trueSpeed, float sceneSpeed) {
    Origin({0, home.home->Radius() + heightAboveGround, 0});
    // The true velocity is this offset plus the body's own. For a true speed of 600 with 10 in the
    // scene the frame carries -590 and the body -10; for 40 with 600 it carries +560 against the
    // body's -600.
    Ref::velocityOffset = {0, -(trueSpeed - sceneSpeed), 0};
    engine::Rigidbody& body = Body(chute->part->vessel.get());
    body.SetPosition({0, 0});
    body.SetVelocity({0, -sceneSpeed});
  }
  // The target and not the current time, since a use changes the target at once while the
  // animation needs frames to follow.
  static float Target(const ParachuteModule* c) { return c->moveModule->targetTime.floatValue(); }
};

TEST_F(Parachute, UseLimitsTable) {
  struct Case {
    const char* name;
    float state;  // the animation's target (and time)
    double height;
    float speed, sceneSpeed;
    bool atmosphere, warp;
    const char* message;
    float target;  // afterwards
  };
  // Rows sit on both sides of each limit. Exactly 3 m/s still opens and 2.9 does not. The two
  // moving-frame rows have scene speeds that would give the opposite answer, so they fail if the
  // body's velocity is read without the frame's.
  const Case cases[] = {
      {"vacuum", 0, 900, 40, 40, false, false, "无法在真空中展开降落伞", 0},
      {"above 0.8 of the atmosphere", 0, 24500, 40, 40, true, false, "无法在真空中展开降落伞", 0},
      {"above the deploy height", 0, 1200, 40, 40, true, false, "无法在 1000m以上部署降落伞", 0},
      {"900 m at 40 m/s", 0, 900, 40, 40, true, false, "降落伞半展开", 1},
      {"too fast", 0, 900, 301, 301, true, false, "速度超过 300 米每秒时无法展开降落伞", 0},
      {"moving frame: scene 10, true 600", 0, 900, 600, 10, true, false, "速度超过 300 米每秒时无法展开降落伞", 0},
      {"moving frame: scene 600, true 40", 0, 900, 40, 600, true, false, "降落伞半展开", 1},
      {"exactly 3 m/s", 0, 900, 3, 3, true, false, "降落伞半展开", 1},
      {"below 3 m/s", 0, 900, 2.9f, 2.9f, true, false, "速度低于 3 米/秒时无法展开降落伞", 0},
      {"half open above 500 m", 1, 600, 40, 40, true, false, "无法在 500 米以上完全展开降落伞", 1},
      {"half open at 300 m, faster than 60", 1, 300, 61, 61, true, false,
       "当移动速度超过 60 米每秒时，无法完全展开降落伞", 1},
      {"half open at 300 m, 50 m/s", 1, 300, 50, 50, true, false, "降落伞完全展开", 2},
      {"fully open: cut", 2, 300, 10, 10, true, false, "降落伞切割", 3},
      {"packed during warp", 0, 900, 40, 40, true, true, "时空扭曲时无法展开降落伞", 0},
      {"half open during warp: nothing", 1, 300, 50, 50, true, true, "", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    home.home->data.hasAtmosphere = c.atmosphere;
    ParachuteModule* chute = ChuteOnTank();
    // Set here because the expected messages contain these two numbers.
    chute->maxDeployVelocity = 300;
    chute->minDeployHeight = 1000;
    // Time and target together put the animation at rest in the state, so nothing is still moving
    // when the part is used.
    chute->moveModule->SetTime(c.state);
    chute->moveModule->SetTargetTime(c.state);
    Place(chute, c.height, c.speed, c.sceneSpeed);
    // Otherwise a row that expects no message would see the one from the row before.
    ClearMessage();
    Ref::timeWarping = c.warp;
    chute->part->UsePart();
    Ref::timeWarping = false;
    EXPECT_EQ(Message(), c.message);
    EXPECT_EQ(Target(chute), c.target);
    // The next row builds its chute in the same place, so this one has to be gone.
    chute->part->vessel->DestroyVessel();
  }
}

TEST_F(Parachute, AChuteOnAStagedOffVesselOpensFullyByItsOwnHeight) {
  // The main vessel is high up; the booster with the chute falls past 110 m.
  Vessel* main = Form(Box(tank, {50, 0}, 1));
  Ref::mainVessel = engine::Handle<Vessel>(main);
  // If the chute went by the main vessel's height of 5000 m, it would never open fully here.
  Ref::mainVesselTerrainHeight = Ref::mainVesselHeight = 5000;
  ParachuteModule* chute = ChuteOnTank();
  chute->moveModule->SetTargetTime(1);
  Place(chute, 200, 20, 20);
  Frames(2);
  EXPECT_EQ(Target(chute), 1) << "still above 110 m";
  Place(chute, 100, 20, 20);
  // Nobody uses the part: passing 110 m while half open is enough.
  Frames(2);
  EXPECT_EQ(Target(chute), 2);
}

TEST_F(Parachute, StandingStillHalfASecondCutsTheChuteAndLeavesNoDrag) {
  ParachuteModule* chute = ChuteOnTank();
  chute->moveModule->SetTime(2);
  chute->moveModule->SetTargetTime(2);
  Place(chute, 50, 5, 5);
  Frames(3);
  // The canopy's drag sits in point faces, which pull whatever the direction, so their sum is the
  // chute's share.
  auto pointDrag = [&] {
    float sum = 0;
    for (const auto& face : chute->part->activeDragSurfaces)
      if (face.point) sum += face.size;
    return sum;
  };
  EXPECT_FLOAT_EQ(pointDrag(), chute->drag);
  Body(chute->part->vessel.get()).SetVelocity({0, 0});
  Ref::velocityOffset = {};
  // 20 frames are 0.33 s, short of the half second; 20 more make 0.67 s and pass it.
  engine.RunFrames(20, 1.0 / 60);  // a third of a second
  EXPECT_EQ(Target(chute), 2);
  engine.RunFrames(20, 1.0 / 60);
  EXPECT_EQ(Target(chute), 3);
  EXPECT_EQ(chute->moveModule->time.floatValue(), 3);
  EXPECT_EQ(pointDrag(), 0);
}

TEST_F(Parachute, TheCanopyTrailsAgainstTheDirectionOfTravel) {
  ParachuteModule* chute = ChuteOnTank();
  Place(chute, 900, 40, 40);
  // Replaces the downward velocity from Place, whose frame offset is zero here, so this is also
  // the true velocity.
  Body(chute->part->vessel.get()).SetVelocity({-40, 0});  // flying to -x
  chute->part->UsePart();
  Frames(5);
  ASSERT_TRUE(chute->parachute);
  const float angle = chute->parachute->worldRotation();
  // Trailing at +x: the canopy's up axis points to +x, i.e. turned by -90 (± the 3° sway).
  EXPECT_NEAR(std::remainder(angle + 90.0f, 360.0f), 0, 3.5f);
}

TEST_F(Parachute, LegsDuringTimeWarpOnlyShowTheirText) {
  Part* leg = Shipped("Landing Leg", {0, 0});
  auto* legs = leg->GetModule<LandingLegModule>();
  ASSERT_NE(legs, nullptr);
  Ref::timeWarping = true;
  ClearMessage();
  leg->UsePart();
  EXPECT_EQ(Message(), legs->onTimeWarpWarningOpen);
  // Refused in warp: the text appears and the leg keeps its target. The text depends on the state,
  // so the test repeats this with the leg open.
  EXPECT_EQ(legs->moveModule->targetTime.floatValue(), legs->closed);
  Ref::timeWarping = false;
  leg->UsePart();
  EXPECT_EQ(legs->moveModule->targetTime.floatValue(), legs->open);
  Ref::timeWarping = true;
  leg->UsePart();
  EXPECT_EQ(Message(), legs->onTimeWarpWarningClose);
  Ref::timeWarping = false;
  leg->UsePart();
  EXPECT_EQ(legs->moveModule->targetTime.floatValue(), legs->closed);
}

}  // namespace
}  // namespace apsis::test
