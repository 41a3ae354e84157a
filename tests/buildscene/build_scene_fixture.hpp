/*
 * Boots the engine, loads the build scene and gives tests raw pointers to its grid and picker,
 * plus helpers that turn world points, picker cells and buttons into screen pixels. The gestures
 * queue touches at those pixels and then run frames of fixed length so that the scene can act on
 * them. The pointers belong to the loaded scene and are of use only while it stays loaded.
 */
#pragma once
// The shipped build scene, headless on a 720 x 1280 screen (or another size a test sets), driven by synthetic touches.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/boot_engine.hpp"
#include "buildscene/build.hpp"
#include "buildscene/part_grid.hpp"
#include "buildscene/pick_part_grid.hpp"
#include "core/ref.hpp"
#include "engine/engine.hpp"
#include "engine/input/input.hpp"
#include "engine/input/input_system.hpp"
#include "engine/node.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/render_system.hpp"
#include "engine/render/screen.hpp"
#include "engine/store.hpp"
#include "engine/ui/ui_rect.hpp"

namespace apsis::test {

class BuildSceneTest : public ::testing::Test {
 protected:
  static constexpr double kFrame = 1.0 / 60;

  void SetUp() override {
    engine::Screen::SetSize(screenWidth, screenHeight);
    engine::Input::Main().SetScreen(screenWidth, screenHeight);
    app::BootEngine(eng, nullptr);
    // A failed assertion in SetUp also keeps the test body from running, so tests use build, grid
    // and picker without null checks.
    ASSERT_TRUE(eng.LoadScene("Build"));
    Frames(2);
    build = Build::main.get();
    ASSERT_NE(build, nullptr);
    grid = build->buildGrid.get();
    picker = build->pickGrid.get();
    ASSERT_NE(grid, nullptr);
    ASSERT_NE(picker, nullptr);
  }

  void Frames(int n) { eng.RunFrames(n, kFrame); }

  engine::Camera* Cam() const { return engine::Camera::Main(); }
  engine::Vec2 ToPixel(Vector3 world) const { return Cam()->WorldToScreenPoint(world).xy(); }
  // The centre of a picker cell on the screen.
  engine::Vec2 CellPixel(int column, int row) const {
    // The picker's position is its top left corner and rows count downwards, so cell (1, 3) has
    // its centre at p + (1.5, -3.5).
    const Vector3 p = picker->node()->worldPosition();
    return ToPixel({p.x + column + 0.5f, p.y - row - 0.5f, p.z});
  }
  // A point of the build plane on the screen.
  engine::Vec2 GridPixel(Vector2 at) const { return ToPixel({at.x, at.y, 0}); }
  engine::Vec2 ButtonPixel(const std::string& name) const {
    engine::Node* n = build->node()->Find("Build UI/" + name);
    EXPECT_NE(n, nullptr) << name;
    // The failure is already recorded; returning the origin lets the test go on without a null
    // dereference.
    if (!n) return {};
    const engine::Rect r = n->GetComponent<engine::UIRect>()->PixelRect();
    return {r.x + r.w / 2, r.y + r.h / 2};
  }

  void Down(int64_t finger, engine::Vec2 at) { engine::Input::Main().QueueTouchDown(finger, at); }
  void Move(int64_t finger, engine::Vec2 at) { engine::Input::Main().QueueTouchMove(finger, at); }
  void Up(int64_t finger, engine::Vec2 at) { engine::Input::Main().QueueTouchUp(finger, at); }
  // Down, moved there in steps, rested so the icon settles, up.
  void Drag(engine::Vec2 from, engine::Vec2 to, int64_t finger = 1) {
    Down(finger, from);
    Frames(2);
    for (int i = 1; i <= 10; ++i) {
      // Dividing by 10.f keeps the fraction: a drag from x 100 to 200 moves to 110, 120 and so on
      // up to 200.
      Move(finger, from + (to - from) * (i / 10.f));
      Frames(1);
    }
    Frames(30);
    Up(finger, to);
    Frames(2);
  }
  void Tap(engine::Vec2 at, int64_t finger = 7) {
    Down(finger, at);
    Frames(2);
    Up(finger, at);
    Frames(2);
  }

  // SetUp reads these, so a derived fixture sets its own size in its constructor.
  int screenWidth = 720, screenHeight = 1280;
  engine::Engine eng;
  Build* build = nullptr;
  PartGrid* grid = nullptr;
  PickPartGrid* picker = nullptr;
};

}  // namespace apsis::test
