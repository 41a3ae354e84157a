#pragma once
// A scene with the shipped MenuManager layout and the input controller, laid out on a 750 x 1334 screen
// so that one pixel is one reference unit.
#include <gtest/gtest.h>

#include "app/component_types.hpp"
#include "core/menu_manager.hpp"
#include "core/input_controller.hpp"
#include "engine/ui/ui_layout.hpp"
#include "engine/engine.hpp"
#include "engine/input/input.hpp"
#include "engine/input/input_system.hpp"
#include "engine/node.hpp"
#include "engine/render/render_system.hpp"
#include "engine/render/screen.hpp"
#include "engine/ui/ui_button.hpp"
#include "engine/ui/ui_rect.hpp"
#include "engine/ui/ui_text.hpp"

namespace apsis {

class MenuSceneTest : public ::testing::Test {
 protected:
  static constexpr double kFrame = 0.02;

  void SetUp() override {
    app::RegisterComponentTypes();
    engine::Screen::SetSize(750, 1334);
    eng.AddSystem<engine::InputSystem>();
    render = &eng.AddSystem<engine::RenderSystem>(window);
    engine::Node::Create("InputController")->AddComponent<InputController>();
    root = engine::InstantiateUILayout("MenuManager");
    ASSERT_NE(root, nullptr);
    menu = root->GetComponent<MenuManager>();
    ASSERT_NE(menu, nullptr);
    eng.Frame(kFrame);
  }
  // Frames until the game clock has advanced by at least seconds.
  void Run(double seconds) {
    const double end = eng.time() + seconds - 1e-9;
    while (eng.time() < end) eng.Frame(kFrame);
  }
  void Tap(engine::Vec2 pixel) {
    engine::Input::Main().QueueTouchDown(7, pixel);
    eng.Frame(kFrame);
    engine::Input::Main().QueueTouchUp(7, pixel);
    eng.Frame(kFrame);
  }

  engine::Window* window = nullptr;  // headless unless a test opens one
  engine::Engine eng;
  engine::RenderSystem* render = nullptr;
  engine::Node* root = nullptr;
  MenuManager* menu = nullptr;
};

}  // namespace apsis
