// The flight scene's start (resume the world, launch the design from the build scene, or a new world
// on the start body), its desktop keys and the ways out of it.
#include "buildscene/build.hpp"
#include "core/menu_manager.hpp"
#include "core/ref.hpp"
#include "engine/input/input.hpp"
#include "engine/log.hpp"
#include "flight/controller.hpp"
#include "flight/vessel.hpp"
#include "planets/asset_loader.hpp"
#include "planets/planet.hpp"

namespace apsis {

namespace {
std::string CheatText() {
  std::string text;
  const std::string line = "\n ";
  if (Ref::infiniteFuel) text += line + "无限燃料: 开启";
  if (Ref::noDrag) text += line + "无空气阻力: 开启";
  if (Ref::unbreakableParts) text += line + "无损耗部件: 开启";
  if (Ref::noGravity) text += line + "无重力: 开启";
  return text;
}
}  // namespace

void Controller::IniciateGameScene() {
  updatedPersistantTime = globalTime + kFirstAutosave;
  // What the last flight left in the process-wide state belongs to no vessel of this scene: a
  // frame moving at orbital speed would fling the new rocket off the pad, warp would lock its engines.
  Ref::timeWarping = false;
  Ref::velocityOffset = {};
  Ref::mapView = false;
  timewarpPhase = 0;
  startAdress = AssetLoader::startBodyName;
  Planet* start = AssetLoader::main ? AssetLoader::main->planets.Find(startAdress) : nullptr;
  if (map.initialize) map.initialize();
  cheatEnabledText = CheatText();

  bool launch = Ref::lastScene == Ref::SceneType::Build;
  if (!launch) {
    if (saves.loadPersistant && saves.loadPersistant()) {
      engine::LogInfo("No rocket to create, loaded persistant");
      return;
    }
    engine::LogInfo("No persistant, this should never happen in game");
    // With no world to resume, the last design launched starts one: better than an empty sky.
    launch = Ref::FileExists(Saving::SaveKey::ToLaunch);
    if (!launch) return;
  }
  if (!start) {
    engine::LogError("The start body {} is not loaded: nothing to launch from", startAdress);
    return;
  }
  const Double3 pad(kLaunchPadX, start->Radius() + kLaunchPadHeight, 0);
  if (saves.loadForLaunch && saves.loadForLaunch(pad)) {
    engine::LogInfo("Loaded persistant for launch");
  } else {
    engine::LogInfo("Started new world");
    SwitchLocation(start, pad, false, 0);
    if (map.follow) map.follow(start, pad);
  }
  // The origin may equal the last flight's, which an unchanged-origin check would skip: the pad and
  // the terrain are placed for this scene once whatever it is.
  UpdatePositionOffset(Ref::positionOffset, true);
  const Double3 padInScene = pad - Ref::positionOffset;
  cameraPositionGame = {static_cast<float>(padInScene.x), static_cast<float>(padInScene.y)};  // until a rocket stands there
  const bool placed =
      createPartsFromBuild ? createPartsFromBuild(pad) : !CreatePartsFromBuild(pad, Build::LoadedParts()).empty();
  if (!placed) engine::LogInfo("No rocket was placed on the pad");
  if (Vessel* mainVessel = Ref::mainVessel.get()) mainVessel->SetThrottle(VesselThrottle::Make(false, 0.65f));
  Ref::mapView = false;
  cameraDistanceGame = kLaunchCameraDistance;
}

void Controller::Relaunch() {
  Ref::LoadScene(Ref::SceneType::Build);
  Ref::loadLaunchedRocket = true;
  if (saves.updatePersistant) saves.updatePersistant();
}

void Controller::BuildNew() {
  Ref::LoadScene(Ref::SceneType::Build);
  if (saves.updatePersistant) saves.updatePersistant();
}

void Controller::OpenTutorial() {
  Ref::openTutorial = true;
  Ref::LoadScene(Ref::SceneType::MainMenu);
}

void Controller::ExitGameScene(bool /*showAd*/) {
  // The switch comes after this frame, so the save still sees the flight.
  Ref::LoadScene(Ref::SceneType::MainMenu);
  if (saves.updatePersistant) saves.updatePersistant();
}

void Controller::AskExitGameScene() {
  engine::Handle<Controller> self(this);
  MenuManager::ShowWarning("要离开飞行，返回主菜单吗？", {1000, 220}, "退出", [self] {
    if (Controller* c = self.get()) c->ExitGameScene(false);
  }, "取消", nullptr, 160);
}

void Controller::ReadKeys() {
  const engine::Input& input = engine::Input::Main();
  if (input.GetKeyDown('.')) AccelerateTime();
  if (input.GetKeyDown(',')) DecelerateTime();
  const bool asking = MenuManager::main && MenuManager::main->warningOpen();
  // A menu over the flight (the save list, a name being typed) has the keys.
  if (!asking && MenuManager::EnabledMenuBack()) return;
  if (asking && input.GetKeyDown(engine::keys::kReturn)) MenuManager::main->ConfirmWarning();
  if (!input.GetKeyDown(engine::keys::kEscape)) return;
  if (map.consumesEscape && map.consumesEscape()) return;  // Esc clears the map's selection first
  if (asking)
    MenuManager::main->CancelWarning();
  else
    AskExitGameScene();
}

}  // namespace apsis
