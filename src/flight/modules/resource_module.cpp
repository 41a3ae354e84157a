/*
 * Keeps a tank's content usable whatever its holder contains: Content clamps on reading, and
 * OnPartLoaded writes the clamped value back after a load.
 */
#include "flight/modules/resource_module.hpp"

#include <algorithm>
#include <cmath>

#include "flight/controls/fuel_transfer.hpp"
#include "flight/part.hpp"
#include "flight/resources/resource_group.hpp"


namespace apsis {

std::vector<std::string> ResourceModule::DescriptionVariables() const {
  if (!showParametersDescription || unknownType) return {};
  return {Resource::GetResourceName(resourceType) + ": " + EncodeFloat(resourceSpace * 2) +
          Resource::GetResourceUnit(resourceType)};
}

void ResourceModule::OnPartLoaded() {
  const float content = static_cast<float>(Content());
  // Writes only on a difference, so a valid content triggers no change; a NaN differs from any
  // number and is replaced by 0.
  if (content != resourceAmount.floatValue()) resourceAmount.SetFloatValue(content);
}

ResourceModule* ResourceModule::FirstOf(const Part* p) {
  // Takes the first tank in module order; further tanks of the part are ignored.
  if (p)
    for (Module* m : p->modules)
      if (auto* tank = dynamic_cast<ResourceModule*>(m)) return tank;
  return nullptr;
}

bool ResourceModule::HasGroup() const { return bool(resourceGroup); }

double ResourceModule::Content() const {
  const double amount = resourceAmount.floatValue();
  // The negated test also catches a NaN capacity, which would otherwise reach std::clamp as a
  // bound.
  if (!(resourceSpace > 0) || !std::isfinite(amount)) return 0;
  return std::clamp(amount, 0.0, static_cast<double>(resourceSpace));
}

double ResourceModule::Fraction(double amount, double space) {
  return space > 0 ? std::clamp(amount / space, 0.0, 1.0) : 0.0;
}

void ResourceModule::OnPartUsed() { FuelTransfer::OnTankUsed(*this); }

}  // namespace apsis
