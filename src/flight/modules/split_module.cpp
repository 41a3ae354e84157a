/*
 * Replaces a used part by several new parts built from the same template, each showing one entry
 * of the `pieces` table. Split picks the modules to deploy; Deploy creates the pieces, moves the
 * joints over and destroys the split part. The handles that Deploy appends to partsToPush come
 * back to Split, which pushes the new pieces and may use them in turn. A module whose pieceIndex
 * is not -1 is itself a piece, and both Split and Deploy turn it away, so a piece does not split
 * again.
 */
#include "flight/modules/split_module.hpp"

#include <cmath>
#include <deque>

#include "core/menu_manager.hpp"
#include "core/ref.hpp"
#include "engine/json.hpp"
#include "engine/engine.hpp"
#include "engine/log.hpp"
#include "engine/node.hpp"
#include "engine/physics/rigidbody.hpp"
#include "engine/registry.hpp"
#include "engine/templates.hpp"
#include "flight/create_rocket.hpp"
#include "flight/modules/separator_module.hpp"
#include "flight/part.hpp"
#include "flight/parts_manager.hpp"
#include "flight/vessel.hpp"

namespace apsis {

bool SplitModule::Piece::ReadField(const engine::Json& j, Piece& out, const engine::RefResolver* refs) {
  if (!j.is_object()) return false;
  auto field = [&](const char* key, auto& target) {
    if (auto it = j.find(key); it != j.end()) engine::ReadFieldValue(*it, target, refs);
  };
  // Seeded with the present force, so an absent key changes nothing. If either component read is
  // infinite or NaN, both are dropped and the old force stays.
  engine::Vec2 force{out.separationForce.x, out.separationForce.y};
  field("separationForce", force);
  if (std::isfinite(force.x) && std::isfinite(force.y)) out.separationForce = {force.x, force.y};
  field("toDisable", out.toDisable);
  field("transferSurfaces", out.transferSurfaces);
  return true;
}

void SplitModule::UpdatePieceActive() {
  if (!IsPiece()) return;
  const float index = pieceIndex.floatValue();
  // Written as a negated range test so that a NaN index is refused too, before the cast below.
  // With two pieces, 0 and 1 pass and 2 is logged.
  if (!(index >= 0 && index < static_cast<float>(pieces.size()))) {
    engine::LogError("{}: piece index {} is outside its {} pieces; the piece shows whole",
                     node()->name(), index, pieces.size());
    return;
  }
  // Objects are only switched off here, never on, so a second call for the same piece changes
  // nothing.
  for (const auto& object : pieces[static_cast<size_t>(index)].toDisable)
    if (object) object->SetActive(false);
}

void SplitModule::Split() {
  if (!part || IsPiece()) return;
  // On rails the pieces would start with the rails' zero body velocity and fall out of orbit.
  if (Ref::timeWarping) {
    MenuManager::ShowMsg("时间扭曲时无法使用部件", MenuManager::kDefaultMessageTime, true);
    return;
  }
  // Handles, because a push or a use further down may run code that destroys a piece; each is
  // tested again before it is touched.
  std::vector<engine::Handle<SplitModule>> partsToPush;
  if (fairing) {
    // The walk over the joints ends before the first Deploy, since Deploy moves and cuts the very
    // joints it follows.
    std::vector<engine::Handle<SplitModule>> connected;
    for (SplitModule* m : GetConnectedFairings()) connected.emplace_back(m);
    for (const auto& m : connected)
      if (m) m->Deploy(partsToPush);
  } else {
    Deploy(partsToPush);
  }
  // The push waits for all deployments. Their DestroyPart calls ask for regrouping, so the body is
  // looked up on the vessel the piece belongs to by then.
  for (const auto& piece : partsToPush) {
    if (!piece || !piece->part) continue;
    const auto index = static_cast<size_t>(piece->pieceIndex.floatValue());
    // Deploy took the index from the split part's table, but the force is read from the piece's
    // own, hence the second range check.
    if (index >= piece->pieces.size()) continue;
    Vector2 at;
    if (engine::Rigidbody* body = SeparatorModule::BodyAndPoint(*piece->part, at))
      body->AddForceAtPosition(SeparatorModule::PartToWorld(*piece->part, piece->pieces[index].separationForce), at);
  }
  if (!triggerPartsAfterSeparation || partsToPush.empty()) return;
  if (fairing) {
    if (partsToPush.front() && partsToPush.front()->part) partsToPush.front()->part->UsePart();
  } else {
    // Using a piece also calls its SplitModule, whose Split returns at once because the piece has
    // an index. Only the use event and the other modules act.
    for (const auto& piece : partsToPush)
      if (piece && piece->part) piece->part->UsePart();
  }
}

void SplitModule::Deploy(std::vector<engine::Handle<SplitModule>>& partsToPush) {
  // The test for an empty table also keeps the division for pieceMass away from zero.
  if (!part || IsPiece() || part->destroyed() || !part->partData || pieces.empty()) return;
  const engine::Template* tpl = engine::Template::Load(part->partData->sceneTemplate);
  if (!tpl) return;  // logged by the template cache
  Vessel* vessel = part->vessel.get();
  PartsManager* manager = vessel ? vessel->partsManager.get() : nullptr;
  // The pieces share the part's mass; each keeps only its own collider (toDisable), so they
  // neither weigh twice nor push each other apart.
  const float pieceMass = part->mass / static_cast<float>(pieces.size());
  for (size_t i = 0; i < pieces.size(); ++i) {
    // Parent, position and orientation are those of the split part, so the anchors that
    // TransferJoints keeps still fit the piece.
    Part* piece = CreateRocket::CreatePart(*tpl, *part->partData, part->orientation, part->node()->parent(),
                                           part->node()->localPosition(), part->skinId, part->interactionKeys);
    if (!piece) continue;  // logged
    engine::Node* node = piece->node();
    SplitModule* split = node->GetComponent<SplitModule>();
    if (!split) {
      engine::LogError("{}: the template has no SplitModule; the piece is left out", tpl->name());
      node->engine().DestroyImmediate(node);
      continue;
    }
    // Replaces the mass the new part was created with: a part of mass 3 in two pieces gives 1.5
    // each.
    piece->mass = pieceMass;
    piece->centerOfMass = part->centerOfMass;
    piece->UpdateData();
    // The piece is listed in the vessel before DestroyPart below asks for a regroup.
    if (manager) {
      piece->vessel = part->vessel;
      manager->parts.push_back(piece);
    }
    // Whatever surface a joint was on, the piece holds it on its own surface 0.
    for (int surface : pieces[i].transferSurfaces) SeparatorModule::TransferJoints(part, surface, piece, 0);
    // The index must be set before UpdatePieceActive, which does nothing while it is still -1.
    split->pieceIndex.SetFloatValue(static_cast<float>(i));
    split->UpdatePieceActive();
    piece->UpdateIcon();
    piece->UpdateDragSurfaces();
    partsToPush.emplace_back(split);
  }
  // Comes last because the loop reads the part's data and joints. No explosion is made, and joints
  // that no piece took over are cut here.
  part->DestroyPart(false, true);
}

std::vector<SplitModule*> SplitModule::GetConnectedFairings() {
  std::vector<SplitModule*> found{this};
  if (!part) return found;
  // A new number for each walk makes the marks of earlier walks stale, so they need no clearing.
  const int stamp = ++Ref::connectionCheckId;
  part->connectionCheckId = stamp;
  std::deque<Part*> queue{part};
  while (!queue.empty()) {
    Part* current = queue.front();
    queue.pop_front();
    for (const auto& joint : current->joints) {
      Part* other = joint->OtherPart(current);
      if (!other || other->connectionCheckId == stamp) continue;
      // Marked when found, not when taken from the queue, so a part reached through two joints is
      // listed once.
      other->connectionCheckId = stamp;
      // Other parts are marked but not queued, so the walk stops at them: in a row fairing, tank,
      // fairing, the second fairing is not found.
      if (auto* split = other->GetModule<SplitModule>()) {
        queue.push_back(other);
        found.push_back(split);
      }
    }
  }
  return found;
}

}  // namespace apsis
