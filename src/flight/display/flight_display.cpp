/*
 * Feeds the flight scene's readouts: height and speed, throttle, the velocity arrow and the
 * resource gauges. Update only retries Hook until a controller exists; after that the controller
 * drives everything through two display hooks, one for the regular refresh and one for rebuilding
 * the gauges. Gauges are pooled in gauges_, and each main-vessel resource group is handed the icon
 * that shows it, so the rebuild must run again when vessels or groups change.
 */
#include "flight/display/flight_display.hpp"

#include <cmath>

#include "core/localization_manager.hpp"
#include "core/ref.hpp"
#include "engine/log.hpp"
#include "engine/node.hpp"
#include "engine/registry.hpp"
#include "engine/render/camera.hpp"
#include "engine/templates.hpp"
#include "engine/ui/ui_rect.hpp"
#include "engine/ui/ui_text.hpp"
#include "flight/controller.hpp"
#include "flight/parts_manager.hpp"
#include "flight/resources/resource_group.hpp"
#include "flight/vessel.hpp"

namespace apsis {

void FlightDisplay::RegisterType(engine::Registry& registry) {
  registry.Register<FlightDisplay>("FlightDisplay")
      .Field("topRightText", &FlightDisplay::topRightText)
      .Field("cheatText", &FlightDisplay::cheatText)
      .Field("throttlePercent", &FlightDisplay::throttlePercent)
      .Field("throttleState", &FlightDisplay::throttleState)
      .Field("throttleFill", &FlightDisplay::throttleFill)
      .Field("velocityArrow", &FlightDisplay::velocityArrow)
      .Field("fuelIconsHolder", &FlightDisplay::fuelIconsHolder)
      .Field("fuelLabel", &FlightDisplay::fuelLabel)
      .Field("powerLabel", &FlightDisplay::powerLabel)
      .Field("fuelIconTemplate", &FlightDisplay::fuelIconTemplate);
}

void FlightDisplay::Update() {
  if (!hooked_) Hook();
}

void FlightDisplay::Hook() {
  Controller* controller = Controller::Main();
  if (!controller) return;
  // Set only once a controller was found, so Update keeps trying until then.
  hooked_ = true;
  engine::Handle<FlightDisplay> self(this);
  controller->display.updateUI = [self](double velocity, double height, bool terrainHeight) {
    if (FlightDisplay* d = self.get()) d->UpdateUI(velocity, height, terrainHeight);
  };
  controller->display.repositionFuelIcons = [self] {
    if (FlightDisplay* d = self.get()) d->RepositionFuelIcons();
  };
  // Fills the cheat text and gauges at once, without waiting for the controller's first call.
  if (cheatText) cheatText->text = controller->cheatEnabledText;
  RepositionFuelIcons();
}

// Empties the hooks so the controller stops calling into a destroyed display; the handles they
// hold cover calls that come before this.
void FlightDisplay::OnDestroy() {
  if (Controller* controller = Controller::Main()) {
    controller->display.updateUI = nullptr;
    controller->display.repositionFuelIcons = nullptr;
  }
}

void FlightDisplay::UpdateUI(double velocity, double height, bool terrainHeight) {
  if (topRightText) topRightText->text = HeightAndSpeedText(velocity, height, terrainHeight);
  if (Controller* controller = Controller::Main(); controller && cheatText) cheatText->text = controller->cheatEnabledText;
  UpdateThrottle();
  Vessel* mainVessel = Ref::mainVessel.get();
  const Double3 v = mainVessel ? mainVessel->GetGlobalVelocity() : Double3{};
  SetVelocityDirectionMarker({static_cast<float>(v.x), static_cast<float>(v.y)});
}

void FlightDisplay::UpdateThrottle() {
  const Vessel* mainVessel = Ref::mainVessel.get();
  // Without a main vessel or throttle the bar shows empty, 0% and the off state.
  const float raw = mainVessel && mainVessel->throttle ? mainVessel->throttle->throttleRaw : 0;
  const bool on = mainVessel && mainVessel->throttle && mainVessel->throttle->throttleOn;
  // The upper anchor is a fraction of the parent's height, so a raw throttle of 0.5 raises it to
  // half the bar.
  if (throttleFill) throttleFill->anchorMax.y = raw;
  // The cast cuts off decimals: 0.999 shows as 99%, and 100% appears only at full throttle.
  if (throttlePercent) throttlePercent->text = std::to_string(static_cast<int>(raw * 100)) + "%";
  if (throttleState) {
    const std::string state = Tr(on ? "开启" : "关闭");
    if (throttleState->text != state) throttleState->text = state;
  }
}

void FlightDisplay::SetVelocityDirectionMarker(engine::Vec2 velocity) {
  if (!velocityArrow) return;
  auto* rect = velocityArrow->GetComponent<engine::UIRect>();
  const engine::Node* area = velocityArrow->parent();
  const auto* areaRect = area ? area->GetComponent<engine::UIRect>() : nullptr;
  // In the camera's view: the camera turns with the ground below the vessel.
  const float turn = Ref::main && Ref::main->Camera ? Ref::main->Camera->node()->localRotation() : 0;
  // Rotating by the negative camera angle turns the world velocity into screen directions: with
  // the camera at 90 degrees, a velocity of (0, 10) becomes (10, 0) and the arrow points right.
  const float a = -turn * 0.017453292f;
  const engine::Vec2 v{velocity.x * std::cos(a) - velocity.y * std::sin(a),
                       velocity.y * std::cos(a) + velocity.x * std::sin(a)};
  // Stays empty in map view or when either rectangle is missing, and an empty value hides the
  // arrow. A value therefore also guarantees that rect is not null below.
  std::optional<engine::Vec2> at;
  if (rect && areaRect && !Ref::mapView) {
    // Half the parent area less the margins, which keeps the arrow off its edges.
    const engine::Vec2 half{areaRect->size().x / 2 - kArrowSideMargin, areaRect->size().y / 2 - kArrowEndMargin};
    at = VelocityMarkerPosition(v, half);
  }
  if (velocityArrow->activeSelf() != at.has_value()) velocityArrow->SetActive(at.has_value());
  if (!at) return;
  rect->anchoredPosition = *at;
  velocityArrow->SetLocalRotation(VelocityMarkerAngle(v));
}

engine::Node* FlightDisplay::CreateNewFuelIcon() {
  const engine::Template* gauge = engine::Template::Load(fuelIconTemplate);
  if (!gauge) return nullptr;
  engine::Node* icon = gauge->Instantiate(fuelIconsHolder.get());
  // Index 0 puts the new gauge before the holder's other children.
  icon->SetSiblingIndex(0);
  return icon;
}

// Old links are cleared on every vessel, not just the main one: gauges are reused, so a group on a
// vessel that is no longer controlled would otherwise keep a handle to an icon now showing another
// group.
void FlightDisplay::RepositionFuelIcons() {
  Controller* controller = Controller::Main();
  if (!controller) return;
  for (Vessel* vessel : controller->vessels)
    if (vessel && vessel->partsManager)
      for (ResourceGroupKind* kind : vessel->partsManager->resourceGrups)
        if (auto* group = dynamic_cast<ResourceGroup*>(kind)) group->fuelIcon = {};
  // shown and groups are filled in step, so icon i returned below belongs to shown[i]. Without a
  // main vessel both stay empty and all the gauges are hidden.
  std::vector<ResourceGroup*> shown;
  std::vector<Group> groups;
  if (Vessel* mainVessel = Ref::mainVessel.get(); mainVessel && mainVessel->partsManager)
    for (ResourceGroupKind* kind : mainVessel->partsManager->resourceGrups)
      if (auto* group = dynamic_cast<ResourceGroup*>(kind)) {
        shown.push_back(group);
        const GaugeKind gauge = group->resourceType == Resource::Type::Power       ? GaugeKind::Power
                                : group->resourceType == Resource::Type::SolidFuel ? GaugeKind::SolidFuel
                                                                                   : GaugeKind::Fuel;
        groups.push_back({gauge, static_cast<float>(group->resourcePercent)});
      }
  const std::vector<engine::Node*> icons = RepositionFuelIcons(groups);
  for (size_t i = 0; i < shown.size() && i < icons.size(); ++i) shown[i]->fuelIcon = engine::Handle<engine::Node>(icons[i]);
}

// Returns one entry per group, in the order of the input; an entry stays null when its group got
// no gauge. The pool grows on demand and does not shrink: with four gauges and two slots, the
// first two are reused and the other two hidden.
std::vector<engine::Node*> FlightDisplay::RepositionFuelIcons(const std::vector<Group>& groups) {
  std::vector<engine::Node*> icons(groups.size(), nullptr);
  if (!fuelIconsHolder) return icons;
  std::vector<GaugeKind> kinds;
  for (const Group& g : groups) kinds.push_back(g.kind);
  const std::vector<GaugeSlot> slots = GaugeSlots(kinds);
  while (gauges_.size() < slots.size()) {
    engine::Node* icon = CreateNewFuelIcon();
    if (!icon) {
      engine::LogError("The fuel gauge template {} is missing: no gauges are shown", fuelIconTemplate);
      // Gauges made earlier are still used; the loop below stops at the shorter of the two lists.
      break;
    }
    gauges_.emplace_back(icon);
  }
  // Both labels start hidden and return only if a gauge of their kind is placed, so a rocket
  // without power groups shows no power label.
  if (fuelLabel) fuelLabel->SetActive(false);
  if (powerLabel) powerLabel->SetActive(false);
  size_t k = 0;
  for (; k < slots.size() && k < gauges_.size(); ++k) {
    engine::Node* icon = gauges_[k].get();
    if (!icon) continue;
    const float y = slots[k].y * kGaugeUnit;
    icon->SetActive(true);
    // Slots may come in another order than the groups, so the slot's group index, not k, picks the
    // entry.
    icons[static_cast<size_t>(slots[k].group)] = icon;
    if (auto* rect = icon->GetComponent<engine::UIRect>()) rect->anchoredPosition = {0, y};
    // The fill is scaled from its left end, as the group does when its amount changes.
    if (engine::Node* fill = icon->child(0)) {
      engine::Vec3 scale = fill->localScale();
      // Clamped so that a fill slightly over 1 does not stretch past the gauge.
      scale.x = std::clamp(groups[static_cast<size_t>(slots[k].group)].fill, 0.f, 1.f);
      fill->SetLocalScale(scale);
    }
    // Solid fuel shares the fuel label. When several gauges use one label, the last one placed
    // decides its height.
    engine::Node* label = slots[k].kind == GaugeKind::Power ? powerLabel.get() : fuelLabel.get();
    if (label) {
      label->SetActive(true);
      if (auto* rect = label->GetComponent<engine::UIRect>()) rect->anchoredPosition.y = y + 0.28f * kGaugeUnit;
    }
  }
  // k continues from the loop above, so exactly the gauges beyond the last slot are switched off.
  for (; k < gauges_.size(); ++k)
    if (engine::Node* icon = gauges_[k].get()) icon->SetActive(false);
  return icons;
}

}  // namespace apsis
