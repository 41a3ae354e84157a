#pragma once
// A decoupler or detacher: used once, it fires onSeparate, to which the part's template binds the
// cut of one attachment surface (SeparateSurface) and a push (ApplyForce), animations and sounds.
// Regrouping then turns the separated parts into vessels of their own.
#include <memory>
#include <string>
#include <vector>

#include "engine/registry.hpp"
#include "flight/module.hpp"
#include "flight/part.hpp"

namespace apsis {

class SeparatorModule : public Module {
 public:
  BoolValueHolder separated;
  Vector2 separationForce;  // in the part's own frame
  bool showParametersDescription = true;
  engine::ConfiguredEvent onSeparate;

  std::vector<SaveVariable> SaveVariables() override { return {&separated}; }
  std::vector<std::string> DescriptionVariables() const override;
  void OnPartUsed() override;

  void SetSeparated(bool value) { separated.boolValue = value; }
  // Cuts every joint on the surface and shares the push among the cut-off parts by the length each
  // covered; the separator's own side receives the whole opposite push.
  void SeparateSurface(int surfaceId);
  // Pushes the separator's own vessel.
  void ApplyForce();

  // Rewires fromPart's joints on one surface to toPart's surface toSurfaceId, keeping anchor, covered
  // length and flow flag. Nothing regroups.
  static void TransferJoints(Part* fromPart, int transferSurfaceId, Part* toPart, int toSurfaceId);

  // The world point of part's centre of mass on its vessel's body, and the body; null without one.
  static engine::Rigidbody* BodyAndPoint(const Part& part, Vector2& worldPoint);
  // v in part space (mirrored by the part's flips) as a world vector: turned by the part's rotation
  // on its body and by the body's.
  static Vector2 PartToWorld(const Part& part, Vector2 v);
};

}  // namespace apsis
