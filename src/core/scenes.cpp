#include "core/scenes.hpp"

#include <string>

#include "core/menu_manager.hpp"
#include "engine/engine.hpp"
#include "engine/node.hpp"

namespace apsis {

Ref& BuildSceneFrame(Ref::SceneType scene) {
  Ref& ref = *engine::Node::Create("Ref")->AddComponent<Ref>();
  ref.CurrentScene = scene;
  engine::Node::Create("MenuManager")->AddComponent<MenuManager>();
  return ref;
}

void RegisterScenes(engine::Engine& engine) {
  for (Ref::SceneType scene : {Ref::SceneType::MainMenu, Ref::SceneType::Build, Ref::SceneType::Game})
    engine.RegisterScene(std::string(Ref::SceneName(scene)), [scene] { BuildSceneFrame(scene); });
}

}  // namespace apsis
