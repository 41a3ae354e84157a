/*
 * Keeps a two-tank selection for the controlled rocket and moves fuel between the tanks' resource
 * groups each frame. Taps enter through OnTankUsed, which edits the static source and target
 * handles; Update then runs the transfer and redraws both texts from the same handles.
 * pairSelected_ remembers that both were set, so TransferFuel can tell the remains of a broken
 * pair from a lone selection.
 */
#include "flight/controls/fuel_transfer.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/ref.hpp"
#include "engine/engine.hpp"
#include "engine/node.hpp"
#include "engine/registry.hpp"
#include "engine/render/camera.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/ui_rect.hpp"
#include "engine/ui/ui_text.hpp"
#include "flight/controller.hpp"
#include "flight/modules/resource_module.hpp"
#include "flight/part.hpp"
#include "flight/resources/resource_group.hpp"
#include "flight/vessel.hpp"

namespace apsis {

namespace {
ResourceGroup* GroupOf(const ResourceModule* tank) { return tank ? tank->resourceGroup.get() : nullptr; }

// The vessel is tested before the comparison, so a tank without a vessel does not match an empty
// main vessel.
bool OnMainVessel(const ResourceModule* tank) {
  return tank && tank->part && !tank->part->destroyed() && tank->part->vessel && tank->part->vessel.get() == Ref::mainVessel.get();
}
}  // namespace

void FuelTransfer::RegisterType(engine::Registry& registry) {
  registry.Register<FuelTransfer>("FuelTransfer")
      .Field("sourceText", &FuelTransfer::sourceText)
      .Field("targetText", &FuelTransfer::targetText);
}

void FuelTransfer::OnTankUsed(ResourceModule& tank) {
  if (tank.resourceType != Resource::Type::Fuel || !OnMainVessel(&tank) || !GroupOf(&tank)) return;
  ResourceGroup* group = GroupOf(&tank);
  // Groups are compared, not tanks, so tapping another tank of the source's group also deselects
  // it. group is not null here, so an empty selection cannot match.
  if (group == GroupOf(selectedSource.get())) {
    selectedSource = {};
  } else if (group == GroupOf(selectedTarget.get())) {
    selectedTarget = {};
  } else if (selectedSource) {
    // Taps on groups A, B and C give A to B after the second tap and B to C after the third.
    if (selectedTarget) selectedSource = selectedTarget;
    selectedTarget = engine::Handle<ResourceModule>(&tank);
  } else {
    // Also reached when the source was deselected while the target stayed: the new tank then
    // completes the pair.
    selectedSource = engine::Handle<ResourceModule>(&tank);
  }
  pairSelected_ = selectedSource && selectedTarget;
}

void FuelTransfer::TransferFuel(float deltaTime) {
  ResourceModule* source = selectedSource.get();
  ResourceModule* target = selectedTarget.get();
  // A pair goes together when either tank left the rocket (or was destroyed with its part).
  if ((source && !OnMainVessel(source)) || (target && !OnMainVessel(target)) || (pairSelected_ && (!source || !target))) {
    selectedSource = {};
    selectedTarget = {};
    pairSelected_ = false;
    return;
  }
  if (!source || !target) return;
  ResourceGroup* from = GroupOf(source);
  ResourceGroup* to = GroupOf(target);
  const Controller* controller = Controller::Main();
  if (!from || !to || from == to || !controller) return;
  const double factor = controller->WarpSpeed();
  // At a warp factor of 10, a 0.02 s frame moves 10 * 0.02 * 0.5 = 0.1 units, or less if the
  // source holds less or the target has less room.
  const double amount = std::min({from->resourceAmount, factor * deltaTime * kUnitsPerSecond,
                                  to->resourceSpace - to->resourceAmount});
  if (!(amount > 0)) return;
  to->Add(from->Take(amount));
}

void FuelTransfer::Update() {
  TransferFuel(engine().deltaTime());
  ShowFill(selectedSource.get(), sourceText.get());
  ShowFill(selectedTarget.get(), targetText.get());
}

void FuelTransfer::ShowFill(ResourceModule* tank, engine::UIText* text) const {
  if (!text) return;
  const Controller* controller = Controller::Main();
  const bool show = tank && OnMainVessel(tank) && GroupOf(tank) && controller &&
                    controller->cameraDistanceGame < kTextDistance && !Ref::mapView && Ref::main && Ref::main->Camera;
  engine::Node* node = text->node();
  if (node->activeSelf() != show) node->SetActive(show);
  if (!show) return;
  text->text = std::to_string(static_cast<int>(GroupOf(tank)->resourcePercent * 100)) + "%";
  // Over the tank: its centre of mass on the screen, in the canvas's units.
  const Part& part = *tank->part;
  const engine::Vec3 world = part.node()->TransformPoint({part.centerOfMass.x, part.centerOfMass.y, 0});
  const engine::Vec3 pixel = Ref::main->Camera->WorldToScreenPoint(world);
  // The search starts at the text's own node and climbs to the nearest canvas; without one, pixels
  // are used unscaled.
  const engine::Node* canvasNode = node;
  const engine::Canvas* canvas = nullptr;
  while (canvasNode && !(canvas = canvasNode->GetComponent<engine::Canvas>())) canvasNode = canvasNode->parent();
  const float scale = canvas ? canvas->scaleFactor() : 1;
  if (auto* rect = node->GetComponent<engine::UIRect>(); rect && scale > 0)
    rect->anchoredPosition = {pixel.x / scale, pixel.y / scale};
}

void FuelTransfer::OnDestroy() {
  // The selection is static, so it would outlive this component if it were not cleared here.
  selectedSource = {};
  selectedTarget = {};
  pairSelected_ = false;
}

}  // namespace apsis
