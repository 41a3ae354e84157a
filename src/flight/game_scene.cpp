/*
 * Builds the flight scene from its template and then the flight interface, which is created only
 * after the controller and planet manager have been assigned in Ref. If the controller is missing,
 * Ref stays untouched and no interface is made.
 */
#include "flight/game_scene.hpp"

#include "core/ref.hpp"
#include "engine/log.hpp"
#include "engine/node.hpp"
#include "engine/templates.hpp"
#include "flight/controller.hpp"
#include "flight/planet_manager.hpp"
#include "flight/display/flight_interface.hpp"

namespace apsis {

Controller* CreateGameScene(Ref& ref) {
  const engine::Template* scene = engine::Template::Load("Game Scene");
  engine::Node* root = scene ? scene->Instantiate() : nullptr;
  Controller* controller = root ? root->GetComponent<Controller>() : nullptr;
  if (!controller) {
    engine::LogError("The Game Scene template has no Controller; the flight scene stays empty");
    return nullptr;
  }
  ref.Controller = controller;
  ref.PlanetManager = root->GetComponentInChildren<PlanetManager>();
  CreateFlightInterface();
  return controller;
}

}  // namespace apsis
