#pragma once
// The flight display: height and speed at the top right, the active cheats below them, the throttle
// bar with its percentage and switch, the fuel gauges with their labels and the velocity arrow at the
// screen's edge. It lives on the flight interface's layout (data/UI/Flight.json) and fills the
// controller's display hooks when it wakes.
#include <string>
#include <vector>

#include "engine/component.hpp"
#include "engine/handle.hpp"
#include "flight/display/readouts.hpp"

namespace apsis {

namespace engine {
class Node;
class Registry;
class UIRect;
class UIText;
}  // namespace engine

class FlightDisplay : public engine::Behaviour {
 public:
  // Gauge rows are laid out in gauge units; this many reference units each.
  static constexpr float kGaugeUnit = 100;
  // Room kept between the velocity arrow and the screen's sides, and its top and bottom.
  static constexpr float kArrowSideMargin = 40, kArrowEndMargin = 170;

  // --- layout ---
  engine::Handle<engine::UIText> topRightText, cheatText, throttlePercent, throttleState;
  engine::Handle<engine::UIRect> throttleFill;  // stretched to the throttle's share of the bar
  engine::Handle<engine::Node> velocityArrow, fuelIconsHolder, fuelLabel, powerLabel;
  std::string fuelIconTemplate;  // a gauge: its first child is the fill, scaled in x

  // One resource group as the gauges see it.
  struct Group {
    GaugeKind kind = GaugeKind::Fuel;
    float fill = 0;  // 0..1
  };

  void UpdateUI(double velocity, double height, bool terrainHeight);
  void UpdateThrottle();
  // The arrow along the main vessel's velocity (world), turned into the camera's view.
  void SetVelocityDirectionMarker(engine::Vec2 velocity);
  // Shows a gauge per fuel and power group, rows and labels as GaugeSlots places them; the gauge
  // of each shown group, in group order (null for one without).
  std::vector<engine::Node*> RepositionFuelIcons(const std::vector<Group>& groups);
  // The same for the main vessel's groups, each of which then keeps its gauge filled.
  void RepositionFuelIcons();
  const std::vector<engine::Handle<engine::Node>>& gauges() const { return gauges_; }

  void Update() override;
  void OnDestroy() override;

  static void RegisterType(engine::Registry& registry);

 private:
  // Fills the controller's display hooks once the scene has its controller.
  void Hook();
  bool hooked_ = false;
  engine::Node* CreateNewFuelIcon();
  std::vector<engine::Handle<engine::Node>> gauges_;
};

}  // namespace apsis
