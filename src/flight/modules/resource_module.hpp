#pragma once
// A tank: one kind of resource, a capacity and its content. Its content is a float holder (usually a
// values-table entry that sets the part's mass), rewritten by its group whenever the group levels.
#include <string>
#include <vector>

#include "engine/handle.hpp"
#include "flight/module.hpp"
#include "flight/vessel_modules.hpp"

namespace apsis {

class ResourceGroup;

class ResourceModule : public Module, public ResourceKind {
 public:
  Resource::Type resourceType = Resource::Type::Fuel;
  FloatValueHolder resourceAmount;
  float resourceSpace = 0;
  engine::Handle<ResourceGroup> resourceGroup;
  bool showParametersDescription = true;
  // A template named a resource type that does not exist: the tank is left out of every group.
  bool unknownType = false;

  std::vector<SaveVariable> SaveVariables() override { return {&resourceAmount}; }
  std::vector<std::string> DescriptionVariables() const override;
  bool IsSorted() const override { return !unknownType; }
  // Saved contents outside 0 .. capacity are brought inside.
  void OnPartLoaded() override;
  // A tap on the tank selects it for fuel transfer (FuelTransfer).
  void OnPartUsed() override;

  Resource::Type ResourceType() const override { return resourceType; }
  bool HasGroup() const override;

  // The content, inside 0 .. capacity (0 for a tank without capacity).
  double Content() const;
  // The part's first tank: the one that takes part in plumbing walks and feeds the part's own flows.
  static ResourceModule* FirstOf(const Part* part);
  // Fill fraction 0..1; 0 for a tank without capacity.
  static double Fraction(double amount, double space);
};

}  // namespace apsis
