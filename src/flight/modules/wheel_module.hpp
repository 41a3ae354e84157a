#pragma once
// A powered rover wheel. WheelModule is the switch the player taps; Wheel, on the tyre's object,
// spins with the steering input, brakes without it and couples its spin to the ground through the
// grip of its contacts. The tyre's collider sits on the Wheel's object, which never turns: only the
// `spin` child with the sprite does, so the contact is not rebuilt (and does not "begin" again) as
// the wheel rolls.
#include <vector>

#include "engine/handle.hpp"
#include "engine/physics/collision.hpp"
#include "flight/module.hpp"

namespace apsis::engine {
class Node;
}

namespace apsis {

class FlowModule;
class Wheel;

class WheelModule : public Module {
 public:
  engine::Handle<Wheel> wheel;
  BoolValueHolder on;
  std::vector<engine::Handle<FlowModule>> resourceSources;
  FloatValueHolder throttle;  // the wheel's power demand, 0..1

  std::vector<SaveVariable> SaveVariables() override { return {&on}; }
  // Switches the drive; refused, with the resource named, while a source has nothing to give.
  void OnPartUsed() override;
  // A source ran dry or lost its supply: the drive goes off.
  void OnSourceStateChange();
};

class Wheel : public engine::Behaviour, public engine::CollisionListener {
 public:
  static constexpr float kBrakeOn = 0.25f, kBrakeOff = 0.05f;

  float power = 0;               // degrees per second² at full input
  float traction = 0;
  float maxAngularVelocity = 0;  // degrees per second
  float wheelSize = 0;           // radius, m
  float angularVelocity = 0;     // degrees per second
  engine::Handle<WheelModule> wheelModule;
  engine::Handle<engine::Node> spin;  // the turning sprite

  // The player's input for this wheel: minus the steering axis when its part is on the main vessel,
  // that vessel has control authority and the wheel is on; else 0.
  float Input() const;
  // One frame of dt seconds with input i: throttle, brake, spin.
  void Step(float input, float dt);
  // The grip of one contact over a physics step of length h.
  void Grip(const engine::Collision& collision, float h);

  void Update() override;
  void OnCollisionStay(const engine::Collision& collision) override;
};

}  // namespace apsis
