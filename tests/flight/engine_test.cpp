/*
 * Drives engines, RCS thrusters and a torque wheel on small vessels built in code, and checks when
 * they fire, which way they push and what the player is told. An engine depends on a chain: the
 * tank feeds the flow, the flow reports a change of state, and that report can switch the engine
 * off. The rigs therefore bind the flow to the engine before the vessel is formed. Vessels made in
 * loops are destroyed and a frame is run, so that the next case starts without them.
 */
#include <cmath>

#include "engine/audio/audio_source.hpp"
#include "flight/modules/move_module.hpp"
#include "flight/modules/rcs_module.hpp"
#include "flight/modules/torque_module.hpp"
#include "flight/modules/values_module.hpp"
#include "propulsion_fixture.hpp"

namespace apsis::test {
namespace {

class Engines : public PropulsionTest {
 protected:
  // The flow's state changes reach the engine, as the shipped templates bind them.
  static void Bind(FlowModule* flow, EngineModule* e) {
    // The call is stored as a node, a component name and a method name, so the engine hears of a
    // change through the same kind of named binding that a template holds. Without it a dry tank
    // would change the flow's state and leave the engine on.
    flow->onStateChange.calls.push_back({engine::Handle<engine::Node>(e->node()), "EngineModule", "OnSourceStateChange", {}});
  }
  // A tank below an engine part joined to it; the engine's flow draws rate per second.
  struct Rig {
    Vessel* vessel;
    ResourceModule* tank;
    FlowModule* flow;
    EngineModule* engine;
  };
  Rig MakeRig(float fuel, float rate = 1, bool joined = true) {
    auto parts = Stack(tank, 2);
    // The joint stays and the parts still form one vessel; just its resource flow is shut. That
    // separates "no source" from "no fuel", where the path is open but the tank holds 0.
    if (!joined) parts[0]->joints[0]->resourceFlow = false;
    ResourceModule* t = AddTank(parts[0], fuel, 10);
    FlowModule* f = AddFlow(parts[1], rate);
    EngineModule* e = AddEngine(parts[1], 50, f);
    Bind(f, e);
    Vessel* v = Form(parts[0]);
    Ref::mainVessel = engine::Handle<Vessel>(v);
    return {v, t, f, e};
  }
};

TEST_F(Engines, ToggleTable) {
  struct Case {
    const char* name;
    float fuel;
    bool joined;
    bool coverShown;
    bool noPath;
    bool on;
    const char* message;
  };
  const Case cases[] = {
      {"covered by its interstage", 5, true, true, false, false, ""},
      {"no interstage path", 5, true, false, true, false, ""},
      {"no source", 5, false, false, false, false, "无 燃料 资源"},
      {"no fuel", 0, true, false, false, false, "燃料耗尽"},
      {"fuel flows", 5, true, false, false, true, "引擎开启"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A marker text. Cases with an empty expected message must leave the "-" standing, which shows
    // that nothing was announced, not merely that some old text remained.
    MenuManager::ShowMsg("-");
    Rig rig = MakeRig(c.fuel, 1, c.joined);
    if (c.coverShown) CoverOf(rig.engine)->SetActive(true);
    if (c.noPath) rig.engine->interstagePath.clear();
    rig.engine->OnPartUsed();
    EXPECT_EQ(rig.engine->engineOn.boolValue, c.on);
    EXPECT_EQ(messages->messageText(), *c.message ? std::string(c.message) : std::string("-"));
    rig.vessel->DestroyVessel();
    Frames(1);
  }
}

TEST_F(Engines, ATankRunningDryMidBurnSwitchesTheEngineOffAndItsSoundStops) {
  Rig rig = MakeRig(0.5f, 1);
  auto* sound = rig.engine->node()->AddComponent<engine::AudioSource>();
  rig.engine->audioSource = engine::Handle<engine::AudioSource>(sound);
  rig.engine->ToggleEngine(false);
  ASSERT_TRUE(rig.engine->engineOn.boolValue);
  rig.vessel->SetThrottle(VesselThrottle::Make(true, 1));
  EXPECT_TRUE(rig.engine->soundOn());
  EXPECT_FLOAT_EQ(sound->volume(), 0.6f);
  EXPECT_FLOAT_EQ(rig.engine->throttle.floatValue(), 1);
  const float before = Body(rig.vessel).GetVelocity().y;
  // With gravity off, a higher upward speed at the end can come from the thrust of the first half
  // second and isn't eaten up by falling.
  Ref::noGravity = true;
  Frames(60);  // one second: the 0.5 units are gone after half of it
  Ref::noGravity = false;
  EXPECT_GT(Body(rig.vessel).GetVelocity().y, before);
  EXPECT_EQ(rig.flow->state, FlowModule::State::NoResource);
  EXPECT_FALSE(rig.engine->engineOn.boolValue);
  EXPECT_FALSE(rig.engine->soundOn());
  EXPECT_FLOAT_EQ(rig.engine->throttle.floatValue(), 0);
  EXPECT_FLOAT_EQ(sound->volume(), 0);
  EXPECT_EQ(messages->messageText(), "燃料耗尽");  // the main vessel is told why
}

TEST_F(Engines, AThrottleThatSwitchesTheEngineOffThroughItsLinksStartsNoSound) {
  // An engine saved as on over a tank that is empty: opening the throttle writes the engine's
  // throttle, whose link sets the flow's rate, whose state change switches the engine off inside
  // the throttle update.
  Rig rig = MakeRig(0, 0);
  rig.engine->engineOn.boolValue = true;
  engine::Node* tableNode = rig.engine->node();
  auto* table = tableNode->AddComponent<ValuesModule>();
  ValuesModule::Holder entry;
  entry.name = "throttle";
  // Entry 0 of the table calls FlowPerSecond on the flow when its value changes. Below, the
  // engine's throttle is pointed at that entry and the flow's rate is made a copy of the same
  // reference, so one write to the throttle reaches the flow at once.
  entry.methodsHolder.push_back({engine::Handle<engine::Component>(rig.flow), "FlowPerSecond"});
  table->values.push_back(entry);
  table->WireListeners();
  rig.engine->throttle.useExternalReference = true;
  rig.engine->throttle.index = 0;
  rig.engine->throttle.valuesHolder = engine::Handle<ValuesModule>(table);
  rig.flow->flowPerSecond = rig.engine->throttle;
  rig.vessel->SetThrottle(VesselThrottle::Make(true, 1));
  EXPECT_FALSE(rig.engine->engineOn.boolValue);
  EXPECT_FALSE(rig.engine->soundOn());
  // The throttle update must notice that the engine went off while it was running. If it carried
  // on with the state it read at the start, it would leave the throttle open and the sound playing
  // on a dead engine.
  EXPECT_FLOAT_EQ(rig.engine->throttle.floatValue(), 0);
}

TEST_F(Engines, OrientationTableForThrustDirectionAndGimbalSign) {
  for (int fx : {1, -1})
    for (int fy : {1, -1})
      for (int turn : {0, -90, -180, -270}) {
        SCOPED_TRACE(::testing::Message() << "flips " << fx << "," << fy << " turn " << turn);
        // The orientation is given to the part and then repeated on its node as rotation and
        // scale, since the thrust direction is compared with real motion in the physics as well as
        // with the formula.
        Part* p = Box(tank, {0, 0}, 1, Orientation(fx, fy, turn));
        p->node()->SetLocalRotation(static_cast<float>(turn));
        p->node()->SetLocalScale({static_cast<float>(fx), static_cast<float>(fy), 1});
        AddTank(p, 10, 10);
        FlowModule* flow = AddFlow(p, 1);
        EngineModule* e = AddEngine(p, 10, flow);
        auto* nozzle = p->node()->AddComponent<MoveModule>();
        e->nozzleMove = engine::Handle<MoveModule>(nozzle);
        Vessel* v = Form(p);
        e->ToggleEngine(false);
        ASSERT_TRUE(e->engineOn.boolValue);
        // The factor turns degrees into radians. For a turn of -90 with fy = 1 the expected
        // direction is (1, 0): up, turned clockwise, points right.
        const float r = static_cast<float>(turn) * 0.017453292f;
        // (0, fy) turned by the part's rotation.
        const Vector2 expected{-std::sin(r) * static_cast<float>(fy), std::cos(r) * static_cast<float>(fy)};
        const Vector2 d = e->ThrustDirection();
        EXPECT_NEAR(d.x, expected.x, 1e-5);
        EXPECT_NEAR(d.y, expected.y, 1e-5);
        Body(v).SetVelocity({0, 0});
        Body(v).SetAngularVelocity(0);
        float total = 0;
        e->ApplyThrust(total, Body(v), 0.5f, VesselThrottle(true, 1), false);
        EXPECT_FLOAT_EQ(total, 10);
        // One flip mirrors the nozzle's swing, so the sign must be reversed to steer the same way:
        // fx = -1, fy = 1 gives -0.5. Two flips amount to a half turn and leave +0.5.
        EXPECT_FLOAT_EQ(nozzle->targetTime.floatValue(), 0.5f * static_cast<float>(fx * fy));
        Ref::noGravity = true;
        Frames(2);  // at least one physics step
        Ref::noGravity = false;
        const engine::Vec2 vel = Body(v).GetVelocity();
        // Dividing by the speed compares direction alone, whatever the mass or the number of steps
        // run. The assertion below keeps a motionless body from causing a division by zero.
        const float speed = std::sqrt(vel.x * vel.x + vel.y * vel.y);
        ASSERT_GT(speed, 0);
        EXPECT_NEAR(vel.x / speed, expected.x, 1e-3);
        EXPECT_NEAR(vel.y / speed, expected.y, 1e-3);
        v->DestroyVessel();
        Frames(1);
      }
}

TEST_F(Engines, DescriptionLeavesOutAnEfficiencyThatIsNotFinite) {
  EngineModule e;
  e.thrust = 120;
  // The efficiency is thrust / consumption / 9.8, so this consumption is worked backwards from 300
  // s. With a consumption of 0 the quotient is infinite and the row has to disappear.
  e.consumption = FloatValueHolder(120.0f / 300 / 9.8f);
  EXPECT_EQ(e.DescriptionVariables(), (std::vector<std::string>{"Thrust: 24t", "Efficiency (Isp): 300s"}));
  e.consumption = FloatValueHolder(0);
  EXPECT_EQ(e.DescriptionVariables(), (std::vector<std::string>{"Thrust: 24t"}));
}

class Rcs : public PropulsionTest {};

TEST_F(Rcs, FiresForRotationOnlyWithinItsToleranceOfARightAngleToItsArm) {
  engine::Node* input = engine::Node::Create("Input");
  Ref::inputController = engine::Handle<InputController>(input->AddComponent<InputController>());
  // A thruster 3 m to the right of the centre of mass, its direction turned by `angle` from straight
  // up (straight up turns the vessel counter-clockwise: steering −1).
  struct Case {
    float angle;   // degrees from +y
    float steer;   // the player's axis
    bool fires;
  };
  // The cases lie one degree to either side of this limit: 19 fires and 21 doesn't, to the left
  // and to the right of straight up, and the same around 180, where the thruster turns the vessel
  // the other way.
  const float tolerance = 20;
  const Case cases[] = {
      {0, -1, true},           {0, 1, false},
      {tolerance - 1, -1, true}, {tolerance + 1, -1, false},
      {-(tolerance - 1), -1, true}, {-(tolerance + 1), -1, false},
      {180, 1, true},          {180 + tolerance - 1, 1, true}, {180 + tolerance + 1, 1, false},
      {0, 0, false},  // no steering and no spin
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "angle " << c.angle << " steer " << c.steer);
    Part* centre = Box(tank, {0, 0}, 1);
    // Almost weightless, so the centre of mass stays within a millimetre of the big tank and the
    // arm is 3 m along x. A heavier side part would shift the arm and blur the angles under test.
    Part* side = Box(tank, {3, 0}, 1e-4f);
    Part::Joint::Create({3, 0}, centre, side, 3, 2, false);
    engine::Node* puff = engine::Node::Create("Puff", side->node());
    // The left axis is the thrust direction: turn the puff so that its −x points at `angle` from +y.
    puff->SetLocalRotation(c.angle - 90);
    auto* move = side->node()->AddComponent<MoveModule>();
    MoveModule::MoveData element;
    element.type = MoveModule::Type::Active;
    element.transform = engine::Handle<engine::Node>(puff);
    move->animationElements.push_back(element);
    auto* rcs = side->node()->AddComponent<RcsModule>();
    rcs->effect = engine::Handle<MoveModule>(move);
    rcs->torqueAngle = tolerance;
    rcs->thrust = 1;
    rcs->resourceConsuption = 1;
    side->Awake();
    Vessel* v = Form(centre);
    Ref::mainVessel = engine::Handle<Vessel>(v);
    Ref::inputController->horizontalAxis = c.steer;
    Body(v).SetAngularVelocity(0);
    // UseRcs adds its consumption to this total, so a value above 0 is the sign that the thruster
    // fired.
    double fuel = 0;
    rcs->UseRcs(Body(v), *v, c.steer, 0, false, fuel);
    EXPECT_EQ(fuel > 0, c.fires);
    EXPECT_FLOAT_EQ(move->targetTime.floatValue(), c.fires ? RcsModule::kPuffOn : 0);
    v->DestroyVessel();
    Frames(1);
  }
  Ref::inputController->horizontalAxis = 0;
}

TEST_F(Rcs, AnUnsteeredVesselSpinningBelowTwoDegreesPerSecondFiresNothingToTurn) {
  engine::Node* input = engine::Node::Create("Input");
  Ref::inputController = engine::Handle<InputController>(input->AddComponent<InputController>());
  RcsModule rcs;
  // So wide a tolerance takes the angle out of the question; the spin, 1.9 or 2.1 degrees per
  // second, decides.
  rcs.torqueAngle = 90;
  Part* p = Box(tank, {0, 0}, 1);
  Vessel* v = Form(p);
  for (float spin : {1.9f, 2.1f}) {
    Body(v).SetAngularVelocity(spin);
    EXPECT_EQ(rcs.TorqueThrust({1, 0}, {0, 1}, Body(v), -1), spin > 2) << spin;
  }
}

TEST_F(Rcs, TranslationFiresWithinTheDirectionTolerance) {
  RcsModule rcs;
  rcs.directionAngle = 30;
  EXPECT_TRUE(rcs.DirectionThrust({0, 1}, 90 + 29));
  EXPECT_FALSE(rcs.DirectionThrust({0, 1}, 90 + 31));
  // The direction -x lies at 180 degrees and the thruster at -179: one degree apart, though plain
  // subtraction gives 359. The difference has to be wrapped before it is compared with 30.
  EXPECT_TRUE(rcs.DirectionThrust({-1, 0}, -179));  // across ±180
}

TEST_F(Rcs, AWheelsTorqueChangeReachesItsVessel) {
  Part* p = Box(tank, {0, 0}, 1);
  auto* wheel = p->node()->AddComponent<TorqueModule>();
  wheel->torque = FloatValueHolder(3);
  p->Awake();
  Vessel* v = Form(p);
  EXPECT_FLOAT_EQ(v->partsManager->torque, 3);
  // Forming the vessel took in the 3. A later change to the holder has to be passed on by Torque,
  // which must replace the wheel's old share: the sum is 5, not 8.
  wheel->torque.SetFloatValue(5);
  wheel->Torque(5);
  EXPECT_FLOAT_EQ(v->partsManager->torque, 5);
}

}  // namespace
}  // namespace apsis::test
