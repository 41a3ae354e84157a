#pragma once
// Tanks pooled at a vessel's formation: one amount and one capacity, the fill level spread evenly over
// the tanks. Fuel kinds pool the tanks reached through joints that allow flow (through parts whose
// first resource module is a tank of the kind); power pools every tank of the vessel. A component on
// the parts manager's object, listed by the manager; every formation destroys the groups and builds
// new ones from the tanks' contents.
#include <vector>

#include "engine/component.hpp"
#include "engine/handle.hpp"
#include "flight/vessel_modules.hpp"

namespace apsis {

namespace engine {
class Node;
}
class ResourceModule;
class FlowModule;
class PartsManager;

class ResourceGroup : public engine::Component, public ResourceGroupKind {
 public:
  Resource::Type resourceType = Resource::Type::Fuel;
  double resourceAmount = 0;
  double resourceSpace = 0;
  double resourcePercent = 0;
  bool empty = false;
  bool full = false;
  engine::Handle<engine::Node> fuelIcon;  // its gauge, when shown
  std::vector<engine::Handle<ResourceModule>> resourceModules;
  std::vector<engine::Handle<FlowModule>> flowModules;

  // Forms the group of tank k of all (which has no group yet).
  void Initialize(const std::vector<ResourceModule*>& resourceModulesAll, std::size_t currentIndex,
                  Resource::Type newResourceType);
  void AddResourceModule(ResourceModule* module);
  std::vector<ResourceModule*> GetConnectedResourceModules(ResourceModule* start) const;
  // Both return what was really moved (less than asked when the group empties or fills).
  double Take(double amount);
  double Add(double amount);
  void TakeResource(double amount) override { Take(amount); }
  void AddResource(double amount) { Add(amount); }
  // Levels the tanks at the group's fill fraction.
  void SetTanks();
  void DestroyGroup() override;
  // Going with the vessel: no flow or tank keeps a reference.
  void OnDestroy() override { Detach(); }

  Resource::Type GroupType() const override { return resourceType; }
  bool Empty() const override { return empty; }

  // The manager's group maker (PartsManager::createResourceGroup).
  static void Install();

 private:
  void Detach();
  std::vector<FlowModule*> LiveFlows() const;
};

}  // namespace apsis
