/*
 * Gathers the component types of the engine, the building and flight scenes, the map, the rewards
 * and the sharing code into the one engine registry. BootEngine runs it just before it registers
 * the scenes. A type reaches the registry from here either through its own RegisterType or through
 * a function that stands for a group of types, so a new component needs a call in one of those
 * places.
 */
#include "app/component_types.hpp"

#include "buildscene/build_types.hpp"
#include "core/core_types.hpp"
#include "parts/sprite_mesh.hpp"
#include "engine/physics/physics_types.hpp"
#include "engine/registry.hpp"
#include "engine/render/render_types.hpp"
#include "flight/controller.hpp"
#include "flight/display/flight_interface.hpp"
#include "flight/part.hpp"
#include "flight/vessel.hpp"
#include "flight/terrain_types.hpp"
#include "world/saving_menu.hpp"
#include "map/map.hpp"
#include "rewards/panels/blueprint_panel.hpp"
#include "rewards/panels/build_tutorial_panel.hpp"
#include "rewards/panels/open_panel_buttons.hpp"
#include "rewards/panels/reward_panels.hpp"
#include "sharing/news_manager.hpp"
#include "sharing/rocket_post.hpp"

namespace apsis::app {

// Each subsystem that offers template components adds its registration call here.
void RegisterComponentTypes() {
  static bool done = false;
  if (done) return;
  // Set before the work starts, so a later call, or one made from within a registration, returns
  // at once and no type is registered twice from here.
  done = true;
  [[maybe_unused]] engine::Registry& registry = engine::Registry::Get();
  engine::RegisterRenderTypes(registry);
  RegisterCoreTypes(registry);
  RegisterBuildSceneTypes(registry);
  SpriteMesh::RegisterType(registry);
  engine::RegisterPhysicsTypes(registry);
  RegisterFlightTypes(registry);
  RegisterVesselTypes(registry);
  Controller::RegisterType(registry);
  RegisterTerrainTypes(registry);
  Map::RegisterType(registry);
  Saving::Menu::RegisterType(registry);
  RegisterFlightInterfaceTypes(registry);
  rewards::CheckInPanel::RegisterType(registry);
  rewards::GetRewardPanel::RegisterType(registry);
  rewards::GamePropPanel::RegisterType(registry);
  rewards::TaskPanel::RegisterType(registry);
  rewards::RegisterBlueprintPanelTypes(registry);
  rewards::BuildTutorialPanel::RegisterType(registry);
  rewards::RegisterOpenPanelButtons(registry);
  sharing::NewsManager::RegisterType(registry);
  sharing::RocketPost::RegisterType(registry);
}

}  // namespace apsis::app
