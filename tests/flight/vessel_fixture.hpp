/*
 * Gives tests real vessels to work on and takes the shared state down again afterwards. The
 * constructor resets the static Ref settings and registers a controller on the home planet. A test
 * then makes parts with Box or Stack, adds modules to their nodes where it needs them, and turns
 * the joined parts into a vessel with Form. Frames drives the engine, while Body reaches the rigid
 * body to set or check motion directly. Ref outlives each test, so the destructor clears its
 * handles and offsets.
 */
#pragma once
// A flight scene in code: the controller with the shipped vessel template, the home system's bodies,
// box parts joined by joints, and modules that stand in for engines and torque wheels.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "core/input_controller.hpp"
#include "core/menu_manager.hpp"
#include "core/ref.hpp"
#include "engine/engine.hpp"
#include "engine/physics/rigidbody.hpp"
#include "flight/controller.hpp"
#include "flight/module.hpp"
#include "flight/modules/link_module.hpp"
#include "flight/parts_manager.hpp"
#include "flight/vessel.hpp"
#include "flight_fixture.hpp"
#include "orbit/test_system.hpp"

namespace apsis::test {

// Pushes along its part's up axis with thrust × throttle.
class TestEngine : public Module, public EngineKind {
 public:
  float thrust = 0;
  bool on = true;
  float lastGimbal = 0;
  void ApplyThrust(float& totalThrust, engine::Rigidbody& rb2d, float gimbal, const VesselThrottle& throttle,
                   bool) override {
    // Noted before the check of on, so an engine visited while off can be told from one that was
    // not called.
    lastGimbal = gimbal;
    if (!on) return;
    const float force = thrust * throttle.throttle;
    const engine::Vec3 up = part->node()->TransformDirection({0, 1, 0});
    const engine::Vec3 at = part->node()->worldPosition();
    // The force acts at the part's own position, so an engine off to the side of the centre of
    // mass also turns the vessel.
    rb2d.AddForceAtPosition(engine::Vec2{up.x, up.y} * force, {at.x, at.y});
    totalThrust += force;
  }
  void UpdateEngineThrottle(const VesselThrottle&) override {}
  bool EngineOn() const override { return on; }
  bool IsSorted() const override { return true; }
};

class TestTorque : public Module, public TorqueKind {
 public:
  float torque = 0;
  float Torque() const override { return torque; }
  bool IsSorted() const override { return true; }
};

class VesselTest : public FlightTest {
 protected:
  VesselTest() {
    Vessel::InstallPartHooks();
    Ref::positionOffset = {};
    Ref::velocityOffset = {};
    Ref::timeWarping = false;
    Ref::mapView = false;
    Ref::noDrag = Ref::noGravity = Ref::infiniteFuel = Ref::unbreakableParts = false;
    engine::Node* n = engine::Node::Create("Controller");
    controller = n->AddComponent<Controller>();
    controller->startAdress = "Home";
    controller->loadedPlanet = home.home;
    Ref::controller = engine::Handle<Controller>(controller);
  }
  ~VesselTest() override {
    Ref::controller = {};
    Ref::mainVessel = {};
    Ref::inputController = {};
    Ref::positionOffset = {};
    Ref::velocityOffset = {};
    Ref::timeWarping = false;
  }

  // The centre of mass lies half way up the box, by the height of attachment surface 2: y = 1 for
  // the 2 m tank. The data therefore needs at least three surfaces.
  Part* Box(const PartData& data, Vector2 position, float mass, Orientation orientation = {}) {
    Part* p = MakePart(data, position, orientation);
    p->mass = mass;
    p->centerOfMass = {0, data.attachmentSurfaces[2].size.y / 2, 0};
    return p;
  }
  // A stack of boxes joined top to bottom, bottom first.
  std::vector<Part*> Stack(const PartData& data, int count, Vector2 base = {0, 0}, float mass = 1) {
    std::vector<Part*> parts;
    const float h = data.attachmentSurfaces[2].size.y;
    for (int i = 0; i < count; ++i) {
      parts.push_back(Box(data, base + Vector2{0, h * static_cast<float>(i)}, mass));
      // Box i stands at base + h × i, so {0, h} from the lower box's origin is the edge where the
      // two meet.
      if (i > 0) Part::Joint::Create({0, h}, parts[static_cast<size_t>(i - 1)], parts.back(), 1, 0, true);
    }
    return parts;
  }
  // The vessel starts with its throttle closed, at a raw setting of 0.65, so engines stay idle
  // until a test opens it.
  Vessel* Form(Part* start, Vector2 velocity = {}, float angularVelocity = 0) {
    return Vessel::CreateVessel(start, velocity, angularVelocity, VesselThrottle::Make(false, 0.65f), {}, nullptr);
  }
  static engine::Rigidbody& Body(Vessel* v) { return *v->partsManager->rb2d; }
  // Places the scene origin at a global position; scene coordinates are then small.
  static void Origin(Double3 globalPosition) { Ref::positionOffset = globalPosition; }
  void Frames(int n) { engine.RunFrames(n, 1.0 / 60); }

  testing::HomeSystem home;
  Controller* controller = nullptr;
  const PartData tank = BoxPart("Tank", 2, 2);
};

}  // namespace apsis::test
