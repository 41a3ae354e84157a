/*
 * Pools tanks into groups that hold one shared amount, and moves resource in and out of that pool.
 * The installed maker creates a group and Initialize gathers its tanks, sums them and levels them.
 * From then on the group's own double total is the real tally, and the tanks receive a float share
 * of it after each Take or Add. Those two also keep the empty and full flags and wake flows that
 * were stopped by them. Detach undoes the links from tanks and flows before a group goes.
 */
#include "flight/resources/resource_group.hpp"

#include <algorithm>
#include <cmath>
#include <deque>

#include "core/ref.hpp"
#include "engine/engine.hpp"
#include "engine/node.hpp"
#include "flight/modules/flow_module.hpp"
#include "flight/modules/resource_module.hpp"
#include "flight/part.hpp"
#include "flight/parts_manager.hpp"

namespace apsis {

void ResourceGroup::Install() {
  PartsManager::createResourceGroup = [](PartsManager& manager, const std::vector<ResourceKind*>& all,
                                         std::size_t index) -> ResourceGroupKind* {
    std::vector<ResourceModule*> tanks;
    tanks.reserve(all.size());
    for (ResourceKind* kind : all) tanks.push_back(dynamic_cast<ResourceModule*>(kind));
    // The cast gives null for an entry that is not a ResourceModule. Such entries keep their place
    // in the list so that index still matches, and no group is made for one.
    if (!tanks[index]) return nullptr;
    auto* group = manager.node()->AddComponent<ResourceGroup>();
    group->Initialize(tanks, index, tanks[index]->resourceType);
    return group;
  };
}

void ResourceGroup::Initialize(const std::vector<ResourceModule*>& all, std::size_t k, Resource::Type type) {
  resourceModules.clear();
  flowModules.clear();
  resourceAmount = resourceSpace = 0;
  resourceType = type;
  if (Resource::GrupsGlobally(type)) {
    // Starting at k relies on earlier tanks of this kind not being left without a group, since
    // they are not looked at.
    for (std::size_t i = k; i < all.size(); ++i)
      if (all[i] && all[i]->resourceType == type) AddResourceModule(all[i]);
  } else {
    for (ResourceModule* tank : GetConnectedResourceModules(all[k])) AddResourceModule(tank);
  }
  // Must follow the gathering: it overwrites the tanks' amounts, which the sum has just been read
  // from, and sets the percentage that the flags below use.
  SetTanks();
  empty = resourcePercent == 0;
  full = resourcePercent >= 1;
}

void ResourceGroup::AddResourceModule(ResourceModule* module) {
  // There is no check for duplicates, so a tank added twice would count twice. The percentage is
  // not refreshed here; the caller runs SetTanks afterwards.
  resourceModules.emplace_back(module);
  resourceSpace += std::max(0.0f, module->resourceSpace);
  resourceAmount += module->Content();
  module->resourceGroup = engine::Handle<ResourceGroup>(this);
}

std::vector<ResourceModule*> ResourceGroup::GetConnectedResourceModules(ResourceModule* start) const {
  std::vector<ResourceModule*> found{start};
  if (!start->part) return found;
  // A fresh number for each search marks visited parts, so marks of earlier searches need no
  // clearing and loops of joints end.
  const int stamp = ++Ref::connectionCheckId;
  start->part->connectionCheckId = stamp;
  std::deque<Part*> queue{start->part};
  while (!queue.empty()) {
    Part* current = queue.front();
    queue.pop_front();
    for (const auto& joint : current->joints) {
      if (!joint->resourceFlow) continue;
      Part* other = joint->OtherPart(current);
      if (!other || other->connectionCheckId == stamp) continue;
      other->connectionCheckId = stamp;
      ResourceModule* tank = ResourceModule::FirstOf(other);
      // Only a part with a matching tank is queued, so a part without one stops the spread even if
      // its own joints allow flow.
      if (tank && tank->resourceType == start->resourceType && tank->IsSorted()) {
        queue.push_back(other);
        found.push_back(tank);
      }
    }
  }
  return found;
}

void ResourceGroup::SetTanks() {
  // With a fraction of 0.5, tanks of 10 and 30 are set to 5 and 15.
  resourcePercent = ResourceModule::Fraction(resourceAmount, resourceSpace);
  for (const auto& handle : resourceModules)
    if (ResourceModule* tank = handle.get())
      tank->resourceAmount.SetFloatValue(static_cast<float>(tank->resourceSpace * resourcePercent));
  if (engine::Node* icon = fuelIcon.get())
    if (engine::Node* bar = icon->childCount() > 0 ? icon->child(0) : nullptr) {
      engine::Vec3 scale = bar->localScale();
      scale.x = static_cast<float>(resourcePercent);
      bar->SetLocalScale(scale);
    }
}

std::vector<FlowModule*> ResourceGroup::LiveFlows() const {
  std::vector<FlowModule*> flows;
  for (const auto& flow : flowModules)
    if (FlowModule* f = flow.get()) flows.push_back(f);
  return flows;
}

double ResourceGroup::Take(double amount) {
  if (!(amount >= 0)) return 0;  // negative or NaN asks take nothing
  double taken = amount;
  // Asking for exactly what is left takes the other branch, so the group is marked empty. Asking 3
  // of 2 returns 2.
  if (amount < resourceAmount) {
    resourceAmount -= amount;
  } else {
    taken = resourceAmount;
    resourceAmount = 0;
    empty = true;
  }
  SetTanks();
  if (full && taken > 0) {
    // Cleared before the flows are told, so the group no longer reads as full while they react.
    full = false;
    // A snapshot: a state change can make a flow re-read its sources.
    for (FlowModule* flow : LiveFlows())
      if (flow->flowType == FlowModule::FlowType::Positive && flow->state == FlowModule::State::NoSpace)
        flow->RegainSpace(this);
  }
  return taken;
}

double ResourceGroup::Add(double amount) {
  if (!(amount >= 0)) return 0;
  double added = amount;
  const double room = resourceSpace - resourceAmount;
  if (amount < room) {
    resourceAmount += amount;
  } else {
    // With room for 5, adding 8 returns 5. The clamp keeps the result from going negative when the
    // amount already exceeds the space.
    added = std::max(0.0, room);
    resourceAmount = resourceSpace;
    full = true;
  }
  SetTanks();
  if (empty && added > 0) {
    empty = false;
    for (FlowModule* flow : LiveFlows())
      if (flow->flowType == FlowModule::FlowType::Negative && flow->state == FlowModule::State::NoResource)
        flow->RegainResource(this);
  }
  return added;
}

void ResourceGroup::Detach() {
  // A tank that already points to another group keeps that link.
  for (const auto& handle : resourceModules)
    if (ResourceModule* tank = handle.get(); tank && tank->resourceGroup.get() == this) tank->resourceGroup = {};
  for (FlowModule* flow : LiveFlows()) flow->ForgetSource(this);
  resourceModules.clear();
  flowModules.clear();
}

void ResourceGroup::DestroyGroup() {
  // OnDestroy detaches too; by then the lists are empty, so the second run does nothing.
  Detach();
  engine::Destroy(this);
}

}  // namespace apsis
