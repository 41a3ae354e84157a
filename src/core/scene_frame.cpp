#include "core/scene_frame.hpp"

#include <string>

#include "core/menu_manager.hpp"
#include "core/input_controller.hpp"
#include "engine/ui/ui_layout.hpp"
#include "engine/engine.hpp"
#include "engine/log.hpp"
#include "engine/node.hpp"
#include "engine/audio/audio_source.hpp"
#include "engine/render/camera.hpp"
#include "engine/templates.hpp"

namespace apsis {

Ref& BuildSceneFrame(Ref::SceneType scene) {
  Ref& ref = *engine::Node::Create("Ref")->AddComponent<Ref>();
  ref.CurrentScene = scene;
  // Looks along +z from z < 0; the scene's controllers place and turn it.
  engine::Node* cameraNode = engine::Node::Create("Main Camera");
  cameraNode->SetLocalPosition({0, 0, -10});
  auto* camera = cameraNode->AddComponent<engine::Camera>();
  camera->isMain = true;
  camera->backgroundColor = {0.02f, 0.03f, 0.06f, 1};
  ref.Camera = camera;
  InputController* input = engine::Node::Create("InputController")->AddComponent<InputController>();
  ref.InputController = input;
  // Music and the tap sound, the same in every scene.
  if (const engine::Template* audio = engine::Template::Load("Scene Audio")) {
    engine::Node* sounds = audio->Instantiate();
    input->soundtrackController = sounds->Find("Soundtrack");
    if (engine::Node* click = sounds->Find("Click Sound")) input->clickSound = click->GetComponent<engine::AudioSource>();
  }
  engine::Node* menu = engine::InstantiateUILayout("MenuManager");
  if (!menu || !menu->GetComponent<MenuManager>()) {
    // Messages and warnings still work, unseen, so callers never find the manager missing.
    engine::LogError("The MenuManager layout has no MenuManager; messages are not shown");
    if (!menu) menu = engine::Node::Create("MenuManager");
    menu->AddComponent<MenuManager>();
  }
  if (scene == Ref::SceneType::MainMenu && !engine::InstantiateUILayout("MainMenu"))
    engine::LogError("The main menu layout could not be built");
  return ref;
}

}  // namespace apsis
