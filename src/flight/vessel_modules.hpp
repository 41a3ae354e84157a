#pragma once
// What a vessel asks of the kinds of module it files into its lists (PartsManager::SortModules).
// A module class derives from Module and from its kind; filing finds the kind with dynamic_cast, in the
// order resource, flow, torque, engine, control, RCS, fairing. Resource groups are made by the
// resource code through PartsManager::createResourceGroup; until it is installed a vessel has none.
#include <cstddef>
#include <vector>

#include "flight/resources/resource.hpp"
#include "flight/vessel_throttle.hpp"

namespace apsis {

namespace engine {
class Rigidbody;
}
class Vessel;

class EngineKind {
 public:
  virtual ~EngineKind() = default;
  // Adds this engine's thrust to totalThrust and pushes the body; gimbal is the vessel's rotation
  // command when the engine is on, else 0.
  virtual void ApplyThrust(float& totalThrust, engine::Rigidbody& rb2d, float gimbal, const VesselThrottle& throttle,
                           bool mainVessel) = 0;
  virtual void UpdateEngineThrottle(const VesselThrottle& throttle) = 0;
  virtual bool EngineOn() const = 0;
  // A fuel supply of the engine is empty or missing, so switching it on would be refused.
  virtual bool SupplyFailed() const { return false; }
  // The nozzle's animation goes back to rest (time warp).
  virtual void StopNozzle() {}
};

class TorqueKind {
 public:
  virtual ~TorqueKind() = default;
  virtual float Torque() const = 0;
};

class RcsKind {
 public:
  virtual ~RcsKind() = default;
  virtual void UseRcs(engine::Rigidbody& rb2d, Vessel& vessel, float horizontalAxis, float rcsInputDirection,
                      bool directionInput, double& fuelUsed) = 0;
  // The thruster's effect animation goes to 0.
  virtual void StopEffect() {}
};

class FlowKind {
 public:
  virtual ~FlowKind() = default;
  virtual void GetSource() = 0;
};

class SplitKind {
 public:
  virtual ~SplitKind() = default;
};

class ResourceGroupKind;

class ResourceKind {
 public:
  virtual ~ResourceKind() = default;
  virtual Resource::Type ResourceType() const = 0;
  virtual bool HasGroup() const = 0;
};

class ResourceGroupKind {
 public:
  virtual ~ResourceGroupKind() = default;
  virtual Resource::Type GroupType() const = 0;
  virtual bool Empty() const = 0;
  virtual void TakeResource(double amount) = 0;
  // Removes the group; its tanks forget it.
  virtual void DestroyGroup() = 0;
};

}  // namespace apsis
