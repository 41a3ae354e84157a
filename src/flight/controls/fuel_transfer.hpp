#pragma once
// Moving fuel between two tanks of the controlled rocket: tapping a fuel tank selects it as the
// source, a second tank of another group as the target, and fuel then flows from the one group to
// the other at 0.5 units per second of game time. Each selected tank shows its group's fill.
#include "engine/component.hpp"
#include "engine/handle.hpp"

namespace apsis {

namespace engine {
class Registry;
class UIText;
}  // namespace engine
class ResourceModule;

class FuelTransfer : public engine::Behaviour {
 public:
  static constexpr double kUnitsPerSecond = 0.5;
  // The fill texts show while the camera is nearer than this.
  static constexpr float kTextDistance = 50;

  // --- layout ---
  engine::Handle<engine::UIText> sourceText, targetText;

  // The selection, the same for the whole scene.
  static inline engine::Handle<ResourceModule> selectedSource, selectedTarget;

  // A tank was tapped (ResourceModule::OnPartUsed): selects, swaps or clears as the player taps.
  static void OnTankUsed(ResourceModule& tank);
  // One frame of transfer over `deltaTime` seconds of frame time, at the time-warp factor.
  static void TransferFuel(float deltaTime);

  void Update() override;
  void OnDestroy() override;

  static void RegisterType(engine::Registry& registry);

 private:
  // Both tanks were selected: losing either (its part destroyed) clears the other too.
  static inline bool pairSelected_ = false;
  void ShowFill(ResourceModule* tank, engine::UIText* text) const;
};

}  // namespace apsis
