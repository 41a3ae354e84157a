// Milestones of a flight: heights, space, orbit, landing and spheres of influence. Each is recorded
// once per vessel, reported to the usage log and announced for the main vessel.
#include <algorithm>

#include "core/input_controller.hpp"
#include "core/menu_manager.hpp"
#include "core/saving_settings.hpp"
#include "engine/log.hpp"
#include "engine/node.hpp"
#include "engine/physics/rigidbody.hpp"
#include "core/ref.hpp"
#include "flight/controller.hpp"
#include "flight/parts_manager.hpp"
#include "flight/vessel.hpp"
#include "parts/utility.hpp"
#include "planets/planet.hpp"

namespace apsis {

namespace {
const char* const kSpace = "通过了卡门线，离开了大气层，进入了太空.";
const char* const kHeights[] = {"到达5千米高度.", "到达10千米高度.", "到达15千米高度."};

// An atmosphere without height (a player's planet file) counts as none.
double AtmosphereHeight(const Planet& planet) {
  return planet.data.hasAtmosphere && planet.data.ATMOSPHERE_DATA.PHYSICS.height > 0
             ? planet.data.ATMOSPHERE_DATA.PHYSICS.height
             : 0;
}

void RaiseTask(const char* task) {
  if (Vessel::raiseTask) Vessel::raiseTask(task);
}
}  // namespace

void Vessel::CheckForArchivments() {
  const Controller* controller = Controller::Main();
  const Planet* planet = controller ? controller->loadedPlanet : nullptr;
  if (!planet || !partsManager || !partsManager->rb2d) return;
  if (planet->Name() != controller->startAdress) {
    if (OnSurface()) AddArchivment(Milestone("成功降落在", planet->Name(), "表面."));
    return;
  }
  const engine::Vec2 center = partsManager->rb2d->GetWorldCenterOfMass();
  const Double3 pos = Ref::positionOffset + Double3(center.x, center.y, 0);
  const double r = std::sqrt(pos.x * pos.x + pos.y * pos.y);
  const double radius = planet->Radius();
  // Only the highest that applies: a fast climb past 5 km between two checks records 10 km only.
  if (AtmosphereHeight(*planet) > 0 && r > radius + AtmosphereHeight(*planet)) {
    RaiseTask("ReachLowOrbit");
    AddArchivment(kSpace);
  } else if (r > radius + 15000) {
    RaiseTask("Reach15KM");
    AddArchivment(kHeights[2]);
  } else if (r > radius + 10000) {
    RaiseTask("Reach10KM");
    AddArchivment(kHeights[1]);
  } else if (r > radius + 5000) {
    RaiseTask("Reach5KM");
    AddArchivment(kHeights[0]);
  }
}

void Vessel::CheckOrbitArchivments(const Orbit& orbit) {
  const Controller* controller = Controller::Main();
  const Planet* loaded = controller ? controller->loadedPlanet : nullptr;
  const auto* body = dynamic_cast<const Planet*>(orbit.planet);
  if (!loaded || !body || orbit.orbitType != Orbit::Type::Eternal) return;
  const double floor = body->Radius() + std::max(AtmosphereHeight(*body), body->TimewarpHeight());
  if (!(orbit.periapsis > floor)) return;
  AddArchivment(Milestone(body->Name() == controller->startAdress ? "到达" : "进入", loaded->Name(), "轨道."));
}

void Vessel::AddArchivment(const std::string& newArchivment) {
  if (std::find(vesselAchievements.begin(), vesselAchievements.end(), newArchivment) != vesselAchievements.end())
    return;
  engine::LogInfo("Milestone: {}", newArchivment);
  vesselAchievements.push_back(newArchivment);
  if (!IsMainVessel()) return;
  if (std::find(std::begin(kHeights), std::end(kHeights), newArchivment) != std::end(kHeights)) return;
  // The first time ever the map's instructions take the place of the announcement; a layout
  // without them announces it, or the player would never hear of reaching space.
  InputController* input = Ref::inputController.get();
  if (engine::Node* hint = input ? input->instructionsMap.get() : nullptr;
      hint && newArchivment == kSpace && !Saving::LoadSetting(Saving::SettingKey::seenMapInstructions)) {
    if (!Ref::mapView) hint->SetActive(true);
    Saving::SaveSetting(Saving::SettingKey::seenMapInstructions, true);
    return;
  }
  std::string text = newArchivment;
  std::replace(text.begin(), text.end(), '.', '!');
  MenuManager::ShowMsg(Utility::SplitLines(text), 6, true);
}

}  // namespace apsis
