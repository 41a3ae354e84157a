#include "flight/modules/separator_module.hpp"

#include <algorithm>
#include <cmath>
#include "engine/log.hpp"

#include "core/menu_manager.hpp"
#include "core/ref.hpp"
#include "engine/node.hpp"
#include "engine/physics/rigidbody.hpp"
#include "flight/parts_manager.hpp"
#include "flight/vessel.hpp"

namespace apsis {

namespace {
constexpr float kDegToRad = 0.017453292f;
}

std::vector<std::string> SeparatorModule::DescriptionVariables() const {
  if (!showParametersDescription) return {};
  return {"Separation Force: " + fmt::format("{}", std::hypot(separationForce.x, separationForce.y)) + "kN"};
}

void SeparatorModule::OnPartUsed() {
  if (separated.boolValue) return;
  if (Ref::timeWarping) {
    MenuManager::ShowMsg("时间扭曲时无法使用部件", MenuManager::kDefaultMessageTime, true);
    return;
  }
  separated.boolValue = true;
  onSeparate.Invoke();
}

engine::Rigidbody* SeparatorModule::BodyAndPoint(const Part& part, Vector2& worldPoint) {
  Vessel* vessel = part.vessel.get();
  PartsManager* manager = vessel ? vessel->partsManager.get() : nullptr;
  engine::Rigidbody* body = manager ? manager->rb2d.get() : nullptr;
  if (!body) return nullptr;
  const Vector2 local = part.LocalPosition() + Vector2{part.centerOfMass.x, part.centerOfMass.y} * part.orientation;
  worldPoint = body->GetRelativePoint(local);
  return body;
}

// The node's world rotation would read a mirrored part as half a turn off, and the part's quarter
// turn is its orientation: the part-space vector is flipped, then turned by the part's unmirrored
// rotation (its orientation on the body plus the body's).
Vector2 SeparatorModule::PartToWorld(const Part& part, Vector2 v) {
  const engine::Node* parent = part.node()->parent();
  const float degrees = (parent ? parent->worldRotation() : 0.0f) + part.node()->localRotation();
  const Vector2 flipped{v.x * static_cast<float>(part.orientation.x), v.y * static_cast<float>(part.orientation.y)};
  const float c = std::cos(degrees * kDegToRad), s = std::sin(degrees * kDegToRad);
  return {flipped.x * c - flipped.y * s, flipped.x * s + flipped.y * c};
}

void SeparatorModule::SeparateSurface(int surfaceId) {
  if (!part) return;
  struct Cut {
    engine::Handle<Part> other;
    float covered;
  };
  std::vector<Cut> cuts;
  float total = 0;
  engine::Handle<Part> self(part);
  const auto joints = part->joints;  // each cut regroups and edits the list
  for (const auto& joint : joints) {
    if (!self) return;
    if (joint->SurfaceIndexOf(part) != surfaceId) continue;
    cuts.push_back({engine::Handle<Part>(joint->OtherPart(part)), joint->coveredAmount});
    total += joint->coveredAmount;
    Part::DestroyJoint(joint, true);
  }
  if (!self || cuts.empty()) return;
  // What the parts show depends on their neighbours (an engine's interstage covers it while it sits on
  // the separator): both sides of the cut look again, or an upper stage's engine could never start.
  std::vector<Part*> touched{part};
  for (const Cut& cut : cuts)
    if (cut.other) touched.push_back(cut.other.get());
  for (Part* p : touched) p->CreateKeys();
  for (Part* p : touched) p->UpdateData();
  for (Part* p : touched) p->UpdateIcon();

  Vector2 at;
  engine::Rigidbody* own = BodyAndPoint(*part, at);
  const Vector2 push = PartToWorld(*part, separationForce);
  for (const Cut& cut : cuts) {
    // A total of 0 (surfaces that only touch at a point) shares the push equally.
    const float share = total > 0 ? cut.covered / total : 1.0f / static_cast<float>(cuts.size());
    if (!cut.other || !std::isfinite(share)) continue;
    Vector2 unused;
    if (engine::Rigidbody* body = BodyAndPoint(*cut.other, unused)) body->AddForceAtPosition(push * share, at);
  }
  if (own) own->AddForceAtPosition(-push, at);
}

void SeparatorModule::ApplyForce() {
  if (!part) return;
  Vector2 at;
  if (engine::Rigidbody* body = BodyAndPoint(*part, at)) body->AddForceAtPosition(PartToWorld(*part, separationForce), at);
}

void SeparatorModule::TransferJoints(Part* fromPart, int transferSurfaceId, Part* toPart, int toSurfaceId) {
  if (!fromPart || !toPart || fromPart == toPart) return;
  std::vector<std::shared_ptr<Part::Joint>> kept;
  for (const auto& joint : fromPart->joints) {
    if (joint->SurfaceIndexOf(fromPart) != transferSurfaceId) {
      kept.push_back(joint);
      continue;
    }
    if (joint->fromPart == fromPart) {
      joint->fromPart = toPart;
      joint->fromSurfaceIndex = toSurfaceId;
    } else {
      joint->toPart = toPart;
      joint->toSurfaceIndex = toSurfaceId;
    }
    toPart->joints.push_back(joint);
  }
  fromPart->joints = std::move(kept);
}

}  // namespace apsis
