/*
 * Runs an engine from three sides: the player toggles it, the vessel passes it throttle and
 * steering, and its fuel flows report changes of state. engineOn is the switch, while the throttle
 * holder carries the value in effect to the part's value links and the sound volume. A completed
 * toggle on a vessel ends in UpdateEngineThrottle, so holder, sound and flame follow at once.
 * ApplyThrust works from the switch and the vessel's throttle, pushes the body and updates the
 * deflected flame.
 */
#include "flight/modules/engine_module.hpp"

#include <cmath>

#include "core/menu_manager.hpp"
#include "core/ref.hpp"
#include "engine/audio/audio_source.hpp"
#include "engine/engine.hpp"
#include "engine/node.hpp"
#include "engine/physics/physics_system.hpp"
#include "engine/physics/rigidbody.hpp"
#include "engine/render/sprite_renderer.hpp"
#include "flight/modules/flow_module.hpp"
#include "flight/modules/move_module.hpp"
#include "flight/part.hpp"
#include "flight/parts_manager.hpp"
#include "flight/vessel.hpp"
#include "parts/scene_utility.hpp"
#include "parts/utility.hpp"

namespace apsis {

namespace {
constexpr float kDegToRad = 0.017453292f;
}  // namespace

std::vector<std::string> EngineModule::DescriptionVariables() const {
  if (!showParametersDescription) return {};
  // The integer division drops the remainder: thrust 123 becomes 246, then 24, shown as 24t.
  std::vector<std::string> lines{"Thrust: " + std::to_string(static_cast<long long>(thrust * 2) / 10) + "t"};
  // An engine that uses nothing has no finite efficiency: no line rather than a made-up number.
  const double isp = thrust / consumption.ValueOrLocal() / 9.8;
  if (std::isfinite(isp)) lines.push_back("Efficiency (Isp): " + std::to_string(static_cast<long long>(isp)) + "s");
  return lines;
}

void EngineModule::Start() {
  engine::Node* holder = deflectedParticleHolder.get();
  if (!holder) return;
  FlameParticle* particles[2] = {&deflectedParticle1, &deflectedParticle2};
  for (std::size_t i = 0; i < 2; ++i)
    if (engine::Node* child = holder->child(i)) {
      particles[i]->particle = engine::Handle<engine::Node>(child);
      particles[i]->particleMain = engine::Handle<engine::SpriteRenderer>(child->GetComponentInChildren<engine::SpriteRenderer>(true));
    }
}

void EngineModule::OnPartUsed() {
  if (Ref::timeWarping) {
    MenuManager::ShowMsg("引擎无法在时间加速时启用/关闭");
    return;
  }
  ToggleEngine(true);
}

bool EngineModule::IsCovered() const {
  if (interstagePath.empty()) return true;
  // A path that leads to no node, or to an inactive one, counts as uncovered, so the engine can be
  // used once its interstage is gone.
  const engine::Node* cover = Utility::GetByPath(node(), interstagePath, true);
  return cover && cover->activeSelf();
}

bool EngineModule::SupplyFailed() const {
  for (const auto& handle : resourceSources)
    if (const FlowModule* flow = handle.get(); flow && flow->state != FlowModule::State::Flowing) return true;
  return false;
}

void EngineModule::ToggleEngine(bool showMsg) {
  if (IsCovered()) return;
  if (engineOn.boolValue) {
    engineOn.boolValue = false;
    MenuManager::ShowMsg("引擎关闭", showMsg);
    if (MoveModule* nozzle = nozzleMove.get()) nozzle->SetTargetTime(0);
  } else {
    // A flow's state tells whether its sources can supply, not whether fuel is moving, so an idle
    // engine with fuel passes. The first failing source refuses the start, and its message ignores
    // showMsg.
    for (const auto& handle : resourceSources) {
      const FlowModule* flow = handle.get();
      if (!flow || flow->state == FlowModule::State::Flowing) continue;
      MenuManager::ShowMsg(flow->state == FlowModule::State::NoSource ? Resource::NoSourceText(flow->resourceType)
                                                                      : Resource::ExhaustedText(flow->resourceType));
      return;
    }
    engineOn.boolValue = true;
    MenuManager::ShowMsg("引擎开启", showMsg);
  }
  if (const Vessel* vessel = part ? part->vessel.get() : nullptr) UpdateEngineThrottle(*vessel->throttle);
}

void EngineModule::UpdateEngineThrottle(const VesselThrottle& newThrottle) {
  auto burning = [&] {
    return engineOn.boolValue && newThrottle.throttleOn && newThrottle.throttleRaw > 0 && !Ref::timeWarping;
  };
  throttle.SetFloatValue(burning() ? newThrottle.throttle : 0);
  // The write runs the part's value links, which can switch the engine off (its flow found no fuel):
  // the state is read again, and the volume follows what the value became.
  const bool nowBurning = burning() && throttle.floatValue() > 0;
  engine::AudioSource* sound = audioSource.get();
  if (sound) sound->SetVolume(throttle.floatValue() * kVolumePerThrottle);
  // Once the engine stops burning, ApplyThrust can return before it reaches DeflectFlame, so the
  // flame has to be hidden here.
  if (!nowBurning && deflected_) ShowDeflected(false);
  // Play and the time reset run only on the change from silent to burning; without this, each
  // throttle change would set the sounds back to the start.
  if (nowBurning == soundOn_) return;
  soundOn_ = nowBurning;
  if (!sound) return;
  if (!nowBurning) {
    sound->Stop();
    return;
  }
  sound->Play();
  // All engines of the main vessel play in step.
  if (const Vessel* main = Ref::mainVessel.get())
    if (const PartsManager* manager = main->partsManager.get())
      for (EngineKind* kind : manager->engineModules)
        if (auto* other = dynamic_cast<EngineModule*>(kind))
          if (engine::AudioSource* s = other->audioSource.get()) s->SetTime(0);
}

void EngineModule::OnSourceStateChange() {
  // At zero throttle the engine draws nothing, so a failed supply does not matter. This also stops
  // a callback set off by the switch-off's own write of 0.
  if (throttle.floatValue() == 0) return;
  const bool mainVessel = part && part->vessel && part->vessel->IsMainVessel();
  // ToggleEngine flips the switch, so without the engineOn test an engine already off would try to
  // start. It gets false because ConfirmSources has done the reporting.
  if (!FlowModule::ConfirmSources(resourceSources, mainVessel) && engineOn.boolValue) ToggleEngine(false);
}

Vector2 EngineModule::ThrustDirection() const {
  const engine::Node* n = node();
  const engine::Node* parent = n->parent();
  const float rotation = (parent ? parent->worldRotation() : 0.0f) + n->localRotation();
  return Utility::RotateZ({0, static_cast<float>(part ? part->orientation.y : 1)}, rotation * kDegToRad);
}

Vector2 EngineModule::ThrustPoint() const {
  if (!part) return {0, 0};
  const Vector3 local = part->centerOfMass * part->orientation;
  return part->LocalPosition() + Vector2{local.x, local.y};
}

void EngineModule::ApplyThrust(float& totalThrust, engine::Rigidbody& rb2d, float xAxis,
                               const VesselThrottle& vesselThrottle, bool) {
  if (!engineOn.boolValue) return;
  if (MoveModule* nozzle = nozzleMove.get()) {
    // Mirroring on one axis swaps the steering side and mirroring on both cancels out: xAxis 0.5
    // gives -0.5 for orientation (-1, 1) and 0.5 for (-1, -1). This comes before the throttle
    // test, so the nozzle steers even without thrust.
    const float target = part ? static_cast<float>(part->orientation.x * part->orientation.y) * xAxis : xAxis;
    if (nozzle->targetTime.floatValue() != target) nozzle->SetTargetTime(target);
  }
  if (!vesselThrottle.throttleOn || vesselThrottle.throttle == 0) return;
  const float force = vesselThrottle.throttle * thrust;
  totalThrust += force;
  const Vector2 d = ThrustDirection();
  const Vector2 at = ThrustPoint();
  rb2d.AddForceAtPosition({d.x * force, d.y * force}, rb2d.GetRelativePoint({at.x, at.y}));
  if (deflectedParticleHolder) DeflectFlame(d, vesselThrottle.throttleRaw);
}

void EngineModule::DeflectFlame(Vector2 d, float throttleRaw) {
  bool hit = false;
  if (Ref::mainVesselTerrainHeight < kDeflectionHeight && flameLenght > 0) {
    const engine::Vec3 from = node()->worldPosition();
    if (auto h = engine::PhysicsSystem::Of(engine()).RayCast({from.x, from.y}, {-d.x, -d.y}, flameLenght,
                                                             particleCollisionMask)) {
      const float s = h->distance;
      for (FlameParticle* p : {&deflectedParticle1, &deflectedParticle2}) {
        engine::Node* n = p->particle.get();
        if (!n) continue;
        const float worldY = n->lossyScale().y;
        // The distance is converted from world units to the parent's: a hit at 6 with world scale
        // 2 and local scale 1 gives y = -3.
        if (worldY != 0) n->SetLocalPosition({0, -s / worldY * std::fabs(n->localScale().y), 0});
        // Nearer ground gives a stronger flame: throttleRaw 0.8, distance 5 and flameLenght 20
        // give an alpha of 0.6. The earlier test for flameLenght above 0 keeps this division
        // valid.
        if (engine::SpriteRenderer* sprite = p->particleMain.get())
          sprite->color = {1, 1, 1, throttleRaw * (1 - s / flameLenght)};
      }
      hit = true;
    }
  }
  if (hit != deflected_) ShowDeflected(hit);
}

void EngineModule::ShowDeflected(bool show) {
  deflected_ = show;
  for (FlameParticle* p : {&deflectedParticle1, &deflectedParticle2})
    if (engine::Node* n = p->particle.get()) n->SetActive(show);
}

void EngineModule::StopNozzle() {
  if (MoveModule* nozzle = nozzleMove.get()) nozzle->SetTargetTime(0);
}

}  // namespace apsis
