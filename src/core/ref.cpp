#include "core/ref.hpp"

#include "engine/engine.hpp"
#include "engine/log.hpp"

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

  // Settings and records the store refused (locked by another process, a full disk) go in later.
  InvokeRepeating("RetryUnsaved", kRetryUnsavedSeconds, kRetryUnsavedSeconds, &apsis::Saving::RetryUnsaved);
}

bool Ref::LoadScene(SceneType sceneToLoad) {
  lastScene = currentScene;
  const std::string name(SceneName(sceneToLoad));
  if (engine::Engine::Current().LoadScene(name)) return true;
  engine::LogError("No scene named {} to load", name);
  return false;
}

}  // namespace apsis
