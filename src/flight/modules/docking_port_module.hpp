#pragma once
// A docking port. Free (enabled) ports are listed in dockingPorts and pull towards free ports of
// other vessels within pullDistance; within dockDistance the two are joined face to face, the other
// vessel is turned by quarter turns so that the ports face each other, and the vessels merge.
// Docked ports are disabled; a template re-enables them through Enable / EnableOther.
#include <vector>

#include "engine/handle.hpp"
#include "flight/module.hpp"
#include "orbit/double3.hpp"
#include "parts/orientation.hpp"

namespace apsis {

class MoveModule;

class DockingPortModule : public Module {
 public:
  float pullDistance = 0;
  float pullForce = 0;
  float dockDistance = 0;
  int dockingSurface = 1;  // the attachment surface that meets the other port
  engine::Handle<MoveModule> light;  // target 1 while free, 0 while docked

  static inline std::vector<DockingPortModule*> dockingPorts;  // every free port, in the order it was freed

  void OnPartLoaded() override;
  void Dock(DockingPortModule* other);
  void Enable() { SetEnabled(true); }
  void EnableOther();

  void OnEnable() override;
  void OnDisable() override;
  // Pulls and docks once per physics step, so the pull does not depend on the frame rate.
  void FixedUpdate() override;

  Vector2 WorldPosition() const;
  // The turn (a multiple of 90°) that makes other's port face this one.
  int DockingTurn(const DockingPortModule& other) const;
  // Where other's part origin sits relative to this part's, in this vessel's frame, once other's part
  // is turned to `otherOrientation`: the two docking faces' centres meet.
  Vector2 DockingAnchor(const DockingPortModule& other, const Orientation& otherOrientation) const;
};

}  // namespace apsis
