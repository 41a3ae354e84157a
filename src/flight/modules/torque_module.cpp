/*
 * Describes the torque to the player and, when it changes, has the vessel's parts manager work out
 * its total again.
 */
#include "flight/modules/torque_module.hpp"

#include "flight/part.hpp"
#include "flight/parts_manager.hpp"
#include "flight/vessel.hpp"

namespace apsis {

std::vector<std::string> TorqueModule::DescriptionVariables() const {
  if (!showParametersDescription) return {};
  return {"Torque: " + EncodeFloat(torque.ValueOrLocal()) + " kN"};
}

void TorqueModule::Torque(float) {
  // A part without a vessel or manager has no total to refresh.
  if (Vessel* vessel = part ? part->vessel.get() : nullptr)
    if (PartsManager* manager = vessel->partsManager.get()) manager->UpdateTorque();
}

}  // namespace apsis
