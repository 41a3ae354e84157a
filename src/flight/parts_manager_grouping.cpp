// Forming a vessel from a start part and re-forming it after joints were lost.
#include <cmath>
#include <deque>

#include "parts/part_appearance.hpp"
#include "core/ref.hpp"
#include "engine/engine.hpp"
#include "engine/node.hpp"
#include "flight/controller.hpp"
#include "flight/parts_manager.hpp"
#include "flight/part.hpp"
#include "flight/vessel.hpp"

namespace apsis {

namespace {
constexpr float kDegToRad = 0.017453292f;

// The part's world rotation through its unmirrored chain: a part mirrored left-right reads as turned
// by 180° from its matrix, but the vessel frame must be the one in which the part has exactly its own
// orientation. Vessel bodies and their holders are never mirrored.
float UnmirroredWorldRotation(const engine::Node* node) {
  const engine::Node* parent = node->parent();
  return (parent ? parent->worldRotation() : 0.0f) + node->localRotation();
}

Vector2 Turn(Vector2 v, float degrees) {
  const float c = std::cos(degrees * kDegToRad), s = std::sin(degrees * kDegToRad);
  return {v.x * c - v.y * s, v.x * s + v.y * c};
}
}  // namespace

void PartsManager::GetConnectedParts(Part* startPart, Vessel& vessel) {
  if (!rb2d || !startPart) return;
  engine::Node* body = rb2d->node();
  // The body moves to the start part below; parts of the old list the walk does not reach keep their
  // world pose (their new vessels are formed from it).
  const engine::Vec3 oldBodyPosition = body->worldPosition();
  const float oldBodyRotation = body->worldRotation();
  std::vector<Part*> previous;
  previous.swap(parts);
  for (Part* part : previous) part->vessel = {};

  const engine::Vec3 startPosition = startPart->node()->worldPosition();
  const float bodyRotation = UnmirroredWorldRotation(startPart->node()) - static_cast<float>(startPart->orientation.z);
  body->SetWorldPosition({startPosition.x, startPosition.y, body->worldPosition().z});
  body->SetWorldRotation(bodyRotation);

  engine::Handle<Vessel> handle(&vessel);
  auto adopt = [&](Part* part, Vector2 localPosition) {
    part->vessel = handle;
    if (part->node()->parent() != body) part->node()->SetParent(body, false);
    part->node()->SetLocalPosition({localPosition.x, localPosition.y, 0});
    parts.push_back(part);
  };
  adopt(startPart, {0, 0});
  for (std::size_t next = 0; next < parts.size(); ++next) {  // the list is the walk's queue
    Part* current = parts[next];
    Utility::ApplyOrientation(current->node(), current->orientation);
    const Vector2 here = current->LocalPosition();
    for (const auto& joint : current->joints) {
      Part* other = joint->OtherPart(current);
      if (!other || other->vessel || other->destroyed()) continue;
      adopt(other, here + joint->RelativeAnchor(current));
    }
  }

  // Unreached parts still under the body: put them back where they were in the world.
  const engine::Vec3 newBodyPosition = body->worldPosition();
  for (Part* part : previous) {
    if (part->vessel || part->node()->parent() != body) continue;
    const engine::Vec3 local = part->node()->localPosition();
    const Vector2 world =
        Turn({local.x, local.y}, oldBodyRotation) + Vector2{oldBodyPosition.x, oldBodyPosition.y};
    const Vector2 relative = Turn(world - Vector2{newBodyPosition.x, newBodyPosition.y}, -bodyRotation);
    part->node()->SetLocalPose({relative.x, relative.y, local.z},
                               part->node()->localRotation() + oldBodyRotation - bodyRotation);
  }

  SortModules(GetModules(), vessel);
  UpdateCenterOfMass();
}

void PartsManager::ResetsParts() {
  for (RcsKind* rcs : rcsModules) rcs->StopEffect();
  DestroyResourceGroups();
  for (Part* part : parts)
    if (part->node()->activeInHierarchy()) part->vessel = {};
}

void PartsManager::UpdatePartsGruping(bool disablePartToPartDamage, Vessel& vessel) {
  if (parts.empty() || !parts.front() || parts.front()->destroyed() || !parts.front()->node()->activeSelf()) {
    vessel.DisasembleVessel();
    return;
  }
  // Motion before the split: every piece leaves with the old body's velocity at its own centre of
  // mass (ω × r included), so a spinning vessel that drops a stage keeps its momentum.
  const engine::Vec2 oldCenter = rb2d->GetWorldCenterOfMass();
  const engine::Vec2 oldVelocity = rb2d->GetVelocity();
  const float angularVelocity = rb2d->GetAngularVelocity();
  auto pointVelocity = [&](engine::Vec2 at) {
    const engine::Vec2 r = at - oldCenter;
    const float w = angularVelocity * kDegToRad;
    return Vector2{oldVelocity.x - w * r.y, oldVelocity.y + w * r.x};
  };

  ResetsParts();
  const std::vector<Part*> copy = parts;
  GetConnectedParts(parts.front(), vessel);
  rb2d->SetVelocity(pointVelocity(rb2d->GetWorldCenterOfMass()));
  std::vector<Part*> unattended;
  for (Part* part : copy)
    if (!part->vessel) unattended.push_back(part);

  std::vector<Vessel*> newVessels;
  if (!unattended.empty())
    if (Controller* controller = Controller::Main())
      newVessels = controller->CreateVesselsFromParts(unattended, {oldVelocity.x, oldVelocity.y}, angularVelocity,
                                                      vessel.throttle, vessel.vesselAchievements);
  for (Vessel* piece : newVessels)
    if (PartsManager* manager = piece->partsManager.get(); manager && manager->rb2d)
      manager->rb2d->SetVelocity(pointVelocity(manager->rb2d->GetWorldCenterOfMass()));

  vessel.RepositionFuelIcons();
  if (disablePartToPartDamage) {
    DisablePartToPartDamage(0.1f);
    for (Vessel* piece : newVessels)
      if (piece->partsManager) piece->partsManager->DisablePartToPartDamage(0.1f);
  }
}

void PartsManager::DisablePartToPartDamage(float disableTime) {
  partToPartDamage = false;
  Invoke("EnablePartToPartDamage", disableTime, [this] { EnablePartToPartDamage(); });
}

}  // namespace apsis
