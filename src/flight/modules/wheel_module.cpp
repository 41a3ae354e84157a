/*
 * Drives a rover wheel and exchanges its spin with the ground. On each frame Update turns the
 * player's input into a power demand and a change of spin through Step. On each contact Grip
 * pushes the wheel's body and the other one by their sliding speed and corrects the spin. Both
 * paths work on angularVelocity, the state that links frames to physics steps. Without a vessel
 * there is neither input nor grip.
 */
#include "flight/modules/wheel_module.hpp"

#include <algorithm>
#include <cmath>

#include "core/input_controller.hpp"
#include "core/menu_manager.hpp"
#include "core/ref.hpp"
#include "engine/engine.hpp"
#include "engine/node.hpp"
#include "engine/physics/rigidbody.hpp"
#include "flight/controller.hpp"
#include "flight/modules/flow_module.hpp"
#include "flight/resources/resource.hpp"
#include "flight/part.hpp"
#include "flight/parts_manager.hpp"
#include "flight/vessel.hpp"
#include "planets/planet.hpp"

namespace apsis {

namespace {
constexpr float kDegToRad = 0.017453292f;

Vessel* VesselOf(const WheelModule* module) {
  return module && module->part ? module->part->vessel.get() : nullptr;
}
}  // namespace

void WheelModule::OnPartUsed() {
  // The first source that is not flowing names the reason and ends the tap with the switch
  // unchanged. A wheel without sources is not held back.
  for (const auto& handle : resourceSources) {
    const FlowModule* flow = handle.get();
    if (!flow || flow->state == FlowModule::State::Flowing) continue;
    MenuManager::ShowMsg(flow->state == FlowModule::State::NoSource ? Resource::NoSourceFlowText(flow->resourceType)
                                                                   : Resource::ExhaustedText(flow->resourceType),
                         MenuManager::kDefaultMessageTime, true);
    return;
  }
  on.boolValue = !on.boolValue;
  MenuManager::ShowMsg(std::string("罗孚车轮 ") + (on.boolValue ? "开" : "关"), MenuManager::kDefaultMessageTime, true);
  // A resting rover's body sleeps and reports no contacts: it must take the next step to grip.
  if (Vessel* vessel = VesselOf(this); vessel && vessel->partsManager && vessel->partsManager->rb2d)
    vessel->partsManager->rb2d->WakeUp();
}

void WheelModule::OnSourceStateChange() {
  Vessel* vessel = VesselOf(this);
  if (!FlowModule::ConfirmSources(resourceSources, vessel && vessel->IsMainVessel())) on.boolValue = false;
}

float Wheel::Input() const {
  const WheelModule* module = wheelModule.get();
  Vessel* vessel = VesselOf(module);
  if (!vessel || !vessel->IsMainVessel() || !vessel->controlAuthority || !module->on.boolValue) return 0;
  return Ref::inputController ? -Ref::inputController->horizontalAxis : 0.0f;
}

void Wheel::Step(float input, float dt) {
  // Squared so that both directions demand power: an input of -0.5 asks for 0.25.
  if (WheelModule* module = wheelModule.get()) module->throttle.SetFloatValue(input * input);
  float i = input;
  if (i == 0 && dt > 0 && power > 0) {
    const float b = wheelModule && wheelModule->on.boolValue ? kBrakeOn : kBrakeOff;
    // This input would stop the wheel within the frame, capped by the brake. At power 100, dt 0.02
    // and speed 10 it is -5, capped to -0.25, which takes off 0.5; at speed 0.2 it is -0.1 and the
    // wheel stops exactly, without swinging back.
    i = std::clamp(-angularVelocity / dt / power, -b, b);
  }
  if (i != 0) angularVelocity = std::clamp(angularVelocity + i * power * dt, -maxAngularVelocity, maxAngularVelocity);
  // A NaN would otherwise stay in the spin for good and reach the sprite's rotation.
  if (std::isnan(angularVelocity)) {
    angularVelocity = 0;
  } else if (angularVelocity != 0 && spin) {
    spin->SetLocalRotation(spin->localRotation() + angularVelocity * dt);
  }
}

void Wheel::Update() {
  const float input = Input();
  // Input must reach a body that fell asleep at rest, or its contacts stay silent.
  if (input != 0)
    if (Vessel* vessel = VesselOf(wheelModule.get()); vessel && vessel->partsManager && vessel->partsManager->rb2d)
      vessel->partsManager->rb2d->WakeUp();
  Step(input, engine().deltaTime());
}

void Wheel::Grip(const engine::Collision& collision, float h) {
  Vessel* vessel = VesselOf(wheelModule.get());
  PartsManager* manager = vessel ? vessel->partsManager.get() : nullptr;
  engine::Rigidbody* body = manager ? manager->rb2d.get() : nullptr;
  if (!body || collision.contactCount == 0) return;
  const float mass = body->GetMass();
  // Mass divides below; the negated form refuses NaN as well as zero.
  if (!(mass > 0)) return;
  const Vector2 n = collision.normal;
  const Vector2 t{n.y, -n.x};  // the normal turned by 270°
  // The contact's relative velocity less the rim's own speed along the ground. At 360 degrees per
  // second and radius 0.5 the rim moves at about 3.14 m/s.
  auto sliding = [&](float spinSpeed) { return collision.relativeVelocity - t * (spinSpeed * kDegToRad * wheelSize); };
  const Vector2 u = sliding(angularVelocity);
  const float m = std::hypot(u.x, u.y);
  const float k = traction / mass * h * 10;
  const Planet* planet = Controller::LoadedPlanet();
  float f = static_cast<float>(planet ? planet->Gravity() : 9.8) * 0.1f;
  // Keeps a light body or a long step from getting too strong a push. Traction 40, mass 4 and h
  // 0.02 give k = 2, so f is halved; above 1, traction * f * h / mass no longer grows.
  if (k > 1) f /= k;
  const engine::Vec3 at = node()->worldPosition();
  body->AddForceAtPosition(u * (traction * f), {at.x, at.y});
  // The opposite push goes to the other body if the contact has one.
  if (collision.otherRigidbody) collision.otherRigidbody->AddForceAtPosition(u * (-traction * f), collision.point);
  // Only the size of the spin change is known here. Both signs are tried below and the one leaving
  // less sliding wins, plus on a tie; without sliding, delta is 0.
  const float delta = f * m * traction;
  const Vector2 up = sliding(angularVelocity + delta), down = sliding(angularVelocity - delta);
  angularVelocity += (up.x * up.x + up.y * up.y <= down.x * down.x + down.y * down.y) ? delta : -delta;
}

void Wheel::OnCollisionStay(const engine::Collision& collision) { Grip(collision, engine().fixedDeltaTime()); }

}  // namespace apsis
