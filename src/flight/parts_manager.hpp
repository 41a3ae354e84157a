#pragma once
// The bookkeeping of one vessel: its parts, its single rigid body, the per-kind module lists the
// physics step needs, its resource groups, and the forces (thrust, drag, rotation control, RCS)
// applied once per physics step while the vessel is simulated. Forming and re-forming the part list
// (the walk from a start part, regrouping after lost joints) is in parts_manager_grouping.cpp.
#include <memory>
#include <vector>

#include "engine/component.hpp"
#include "engine/handle.hpp"
#include "engine/physics/rigidbody.hpp"
#include "flight/vessel_modules.hpp"
#include "orbit/double3.hpp"

namespace apsis {

class Module;
class Part;
class Planet;
class Vessel;
class ControlModule;

class PartsManager : public engine::Behaviour {
 public:
  // Makes the resource group of tank `index` of `all` (and files it on the manager's object); set
  // by the resource code. Null: the vessel has no resource groups.
  static inline ResourceGroupKind* (*createResourceGroup)(PartsManager& manager,
                                                          const std::vector<ResourceKind*>& all,
                                                          std::size_t index) = nullptr;

  std::vector<Part*> parts;  // the first is the part the vessel was last formed from
  bool partToPartDamage = true;
  engine::Handle<engine::Rigidbody> rb2d;
  float torque = 0;
  std::vector<ControlModule*> controlModules;
  std::vector<EngineKind*> engineModules;
  std::vector<TorqueKind*> torqueModules;
  std::vector<RcsKind*> rcsModules;
  std::vector<SplitKind*> fairingModules;
  std::vector<FlowKind*> flowModules;
  std::vector<ResourceGroupKind*> resourceGrups;
  std::vector<ResourceGroupKind*> rcsFuel;

  // --- per physics step ---
  void ApplyThrustForce(float engineGimbal, const VesselThrottle& throttle, Vessel& vessel);
  void ApplyDragForce(const Planet& planet, Double3 posToPlanet);
  void ApplyTorqueForce(bool controlAuthority, float& horizontalAxis, Vessel& vessel);
  void ApplyRcs(Vessel& vessel, float horizontalAxis, float rcsInputDirection, bool directionInput);

  // The drag force (world) and its world point for this state; false when there is none. Split from
  // ApplyDragForce so the force itself can be checked.
  bool GetDragForce(const Planet& planet, Double3 posToPlanet, Vector2& force, Vector2& worldPoint) const;

  // --- bookkeeping ---
  // Mass and centre of mass of the parts, written to the body. A total mass that is not positive
  // (tanks bound to their content can reach 0) keeps the body's previous values.
  void UpdateCenterOfMass();
  void UpdateTorque();
  std::vector<Module*> GetModules() const;
  void SortModules(const std::vector<Module*>& modules, Vessel& vessel);
  void SortResourceGrups(const std::vector<ResourceKind*>& resourceModules);
  bool TakeFromAllFuelGrups(double removeAmount);
  void ToggleRCS(Vessel& vessel, bool showMsg);
  // Moves the vessel's object to the body's world centre of mass, keeping the body's world pose.
  void ReCenter();
  Part* GetCenterPart() const;

  // --- forming the vessel (parts_manager_grouping.cpp) ---
  void GetConnectedParts(Part* startPart, Vessel& vessel);
  void ResetsParts();
  void UpdatePartsGruping(bool disablePartToPartDamage, Vessel& vessel);
  void DisablePartToPartDamage(float disableTime);
  void EnablePartToPartDamage() { partToPartDamage = true; }

 private:
  void DestroyResourceGroups();
};

}  // namespace apsis
