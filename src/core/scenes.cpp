/*
 * Registers the main menu, build and game scenes with the engine, giving each a builder that
 * creates the Ref, then the tap router, then the menu layout.
 */
#include "core/scenes.hpp"

#include <string>

#include "core/menu_manager.hpp"
#include "core/ui_click.hpp"
#include "core/ui_layout.hpp"
#include "engine/engine.hpp"
#include "engine/log.hpp"
#include "engine/node.hpp"

namespace apsis {

Ref& BuildSceneFrame(Ref::SceneType scene) {
  Ref& ref = *engine::Node::Create("Ref")->AddComponent<Ref>();
  ref.CurrentScene = scene;
  engine::Node::Create("UIClickRouter")->AddComponent<UIClickRouter>();
  engine::Node* menu = InstantiateUILayout("MenuManager");
  if (!menu || !menu->GetComponent<MenuManager>()) {
    // Messages and warnings still work, unseen, so callers never find the manager missing.
    engine::LogError("The MenuManager layout has no MenuManager; messages are not shown");
    // A layout that did load keeps its node and only gains the component.
    if (!menu) menu = engine::Node::Create("MenuManager");
    menu->AddComponent<MenuManager>();
  }
  return ref;
}

void RegisterScenes(engine::Engine& engine) {
  // The lambda copies scene, so a stored builder does not depend on the loop variable still
  // existing.
  for (Ref::SceneType scene : {Ref::SceneType::MainMenu, Ref::SceneType::Build, Ref::SceneType::Game})
    engine.RegisterScene(std::string(Ref::SceneName(scene)), [scene] { BuildSceneFrame(scene); });
}

}  // namespace apsis
