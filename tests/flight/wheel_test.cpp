/*
 * Tests the shipped wheel part, first alone and then under a driven vehicle. One test calls
 * Wheel::Step directly to measure braking, the speed limit and which node turns. The other builds
 * a chassis with two wheels on a flat box, feeds the horizontal axis of the InputController held
 * in Ref and lets whole frames run, so input, wheel and physics work together.
 */
#include <cmath>

#include "core/input_controller.hpp"
#include "engine/layers.hpp"
#include "engine/physics/collider.hpp"
#include "flight/modules/link_module.hpp"
#include "flight/modules/wheel_module.hpp"
#include "staging_fixture.hpp"

namespace apsis::test {
namespace {

class Rover : public StagingTest {
 protected:
  Rover() {
    input = engine::Node::Create("InputController")->AddComponent<InputController>();
    Ref::inputController = engine::Handle<InputController>(input);
  }
  InputController* input = nullptr;
  const PartData chassis = BoxPart("Chassis", 4, 1);
};

// 50 steps of 0.02 s make one second, so the loss equals the braking rate. With a power of 400,
// 300 would fall to 200 when on and to 280 when off.
TEST_F(Rover, AReleasedWheelBrakesByAQuarterOfItsPowerOnAndATwentiethOff) {
  Part* part = Shipped("Wheel", {0, 0});
  auto* module = part->GetModule<WheelModule>();
  ASSERT_TRUE(module && module->wheel);
  Wheel* wheel = module->wheel.get();
  for (bool on : {true, false}) {
    SCOPED_TRACE(on ? "on" : "off");
    module->on.boolValue = on;
    wheel->angularVelocity = 300;
    for (int i = 0; i < 50; ++i) wheel->Step(0, 0.02f);
    EXPECT_NEAR(wheel->angularVelocity, 300 - (on ? 0.25f : 0.05f) * wheel->power, 0.5f);
    EXPECT_EQ(module->throttle.floatValue(), 0);
  }
  // Full input: throttle 1 and spin up to the limit. Only the sprite turns, never the collider.
  const float tyreTurn = wheel->node()->localRotation();
  const float spriteTurn = wheel->spin->localRotation();
  // The wheel is still switched off from the loop's last round, and Step with full input spins it
  // up all the same. The limit is met exactly, with the input's sign, while the throttle shows the
  // size alone.
  for (int i = 0; i < 500; ++i) wheel->Step(-1, 0.02f);
  EXPECT_EQ(wheel->angularVelocity, -wheel->maxAngularVelocity);
  EXPECT_EQ(module->throttle.floatValue(), 1);
  EXPECT_EQ(wheel->node()->localRotation(), tyreTurn);
  EXPECT_NE(wheel->spin->localRotation(), spriteTurn);
  EXPECT_NE(wheel->node()->GetComponent<engine::Collider>(), nullptr);
  EXPECT_EQ(wheel->spin->GetComponentInChildren<engine::Collider>(), nullptr);
}

TEST_F(Rover, ARoverDrivenAt7MetresASecondFor10SecondsKeepsItsWheels) {
  Ref::noGravity = false;
  Origin({0, home.home->Radius(), 0});
  engine::Node* ground = engine::Node::Create("Ground");
  ground->SetLayer(engine::layers::FromName("Celestial Body"));
  // The box is 2 high, so its centre at -1 puts the top at y 0.
  ground->SetLocalPosition({0, -1, 0});
  ground->AddComponent<engine::BoxCollider>()->SetSize({4000, 2});

  Part* body = Box(chassis, {0, 2}, 1);
  AddModule<ControlModule>(body);
  Part* wheels[2];
  for (int i = 0; i < 2; ++i) {
    const float x = i == 0 ? -1.5f : 1.5f;
    wheels[i] = Shipped("Wheel", {x, 0});
    // The offset runs from the chassis at y 2 down to the wheel at y 0, matching where both were
    // placed.
    Part::Joint::Create({x, -2}, body, wheels[i], 0, 0, false);
  }
  Vessel* rover = Form(body);
  Ref::mainVessel = engine::Handle<Vessel>(rover);
  for (Part* w : wheels) w->UsePart();  // drive on
  for (Part* w : wheels) ASSERT_TRUE(w->GetModule<WheelModule>()->on.boolValue);
  Frames(120);  // settle on the ground (a resting body may fall asleep; the input wakes it)
  ASSERT_EQ(rover->partsManager->parts.size(), 3u);

  const float startX = body->node()->worldPosition().x;
  float fastest = 0;
  int atSpeed = 0;
  // 600 frames are 10 s; they need not be consecutive, and 20 s are allowed to collect them.
  for (int frame = 0; frame < 60 * 20 && atSpeed < 600; ++frame) {
    const float speed = Body(rover).GetVelocity().x;
    input->horizontalAxis = speed < 7 ? 1.0f : 0.0f;  // the player holds right up to 7 m/s
    Frames(1);
    fastest = std::max(fastest, speed);
    if (speed > 6.5f) ++atSpeed;
  }
  input->horizontalAxis = 0;
  EXPECT_GE(atSpeed, 600) << "10 s at speed";
  EXPECT_GT(fastest, 6.9f);
  // 600 frames above 6.5 m/s cover at least 65 m, and the run-up adds the rest.
  EXPECT_GT(body->node()->worldPosition().x - startX, 70);
  for (Part* w : wheels) {
    EXPECT_FALSE(w->destroyed());
    EXPECT_EQ(w->vessel.get(), rover);
  }
}

}  // namespace
}  // namespace apsis::test
