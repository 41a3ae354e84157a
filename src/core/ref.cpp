#include "core/ref.hpp"

#include <utility>

#include "core/menu_manager.hpp"
#include "engine/engine.hpp"
#include "engine/log.hpp"
#include "planets/asset_loader.hpp"

namespace apsis {

Ref::Ref() { SetStartsFirst(true); }

void Ref::Start() {
  main = this;

  // Read once per scene: a cheat changed in the main menu takes effect in the next scene loaded.
  infiniteFuel = apsis::Saving::LoadSetting(apsis::Saving::SettingKey::infiniteFuel);
  noDrag = apsis::Saving::LoadSetting(apsis::Saving::SettingKey::noDrag);
  unbreakableParts = apsis::Saving::LoadSetting(apsis::Saving::SettingKey::unbreakableParts);
  noGravity = apsis::Saving::LoadSetting(apsis::Saving::SettingKey::noGravity);

  // A scene without one of these leaves its copy empty.
  inputController = InputController;
  saving = Saving;
  currentScene = CurrentScene;
  controller = Controller;
  planetManager = PlanetManager;
  map = Map;

  for (auto hook : sceneStartHooks) hook();
  // The migration of old saves starts here once it exists.

  // The first scene of the run loads every asset; later scenes reuse the loader. The player hears
  // once of each broken planet file.
  AssetLoader& loader = AssetLoader::Initialize(false);
  for (const std::string& name : std::exchange(loader.brokenPlanetFiles, {}))
    MenuManager::ShowMsg("加载 Planet 文件时出错: " + name);
}

bool Ref::LoadScene(SceneType sceneToLoad) {
  lastScene = currentScene;
  const std::string name(SceneName(sceneToLoad));
  if (engine::Engine::Current().LoadScene(name)) return true;
  engine::LogError("No scene named {} to load", name);
  return false;
}

}  // namespace apsis
