/*
 * Registers the component types of the flight interface and builds its node tree from the "Flight"
 * layout. A failed build is logged and returned as null, so the caller has to test the root before
 * using it.
 */
#include "flight/display/flight_interface.hpp"

#include "engine/log.hpp"
#include "engine/ui/ui_layout.hpp"
#include "flight/controls/flight_commands.hpp"
#include "flight/controls/flight_controls.hpp"
#include "flight/controls/fuel_transfer.hpp"
#include "flight/display/flight_camera.hpp"
#include "flight/display/flight_display.hpp"
#include "flight/display/program_panel.hpp"

namespace apsis {

// Each component class describes its own fields and operations; this list only gathers them.
void RegisterFlightInterfaceTypes(engine::Registry& registry) {
  FlightDisplay::RegisterType(registry);
  FlightCamera::RegisterType(registry);
  FlightControls::RegisterType(registry);
  FlightCommands::RegisterType(registry);
  FuelTransfer::RegisterType(registry);
  ProgramPanel::RegisterType(registry);
}

engine::Node* CreateFlightInterface() {
  engine::Node* root = engine::InstantiateUILayout("Flight");
  if (!root) engine::LogError("The flight interface layout could not be built; the flight has no controls");
  return root;
}

}  // namespace apsis
