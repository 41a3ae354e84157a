#pragma once
// The flight interface: the display, the camera, the controls and the commands, built from the
// layout data/UI/Flight.json over the flight scene.
namespace apsis {

namespace engine {
class Node;
class Registry;
}  // namespace engine

void RegisterFlightInterfaceTypes(engine::Registry& registry);
// Null, with a logged line, when the layout is missing or bad: the scene then flies without it.
engine::Node* CreateFlightInterface();

}  // namespace apsis
