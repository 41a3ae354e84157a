#include <algorithm>
#include <chrono>

#include "app/component_types.hpp"
#include "app/program.hpp"
#include "core/scenes.hpp"
#include "engine/engine.hpp"
#include "engine/input/input.hpp"
#include "engine/log.hpp"
#include "engine/render/renderer.hpp"
#include "engine/render/window.hpp"
#include "engine/store.hpp"

namespace apsis::app {
namespace {

bool LoadFirstScene(engine::Engine& engine) {
  RegisterComponentTypes();
  RegisterScenes(engine);
  if (engine.sceneNames().empty()) {
    engine::LogError("No scene to start");
    return false;
  }
  return engine.LoadScene(engine.sceneNames().front());
}

}  // namespace

int RunHeadless(int frames, double frameTime) {
  engine::Engine engine;
  if (!LoadFirstScene(engine)) return 1;
  engine.RunFrames(frames, frameTime);
  engine::Store::Main().Flush();
  return 0;
}

int RunWindowed() {
  auto window = engine::Window::Open({});
  if (!window) {
    engine::LogError("The game window could not be opened; try --headless");
    return 1;
  }
  engine::Engine engine;
  if (!LoadFirstScene(engine)) return 1;
  engine::Renderer renderer;
  engine::Input& input = engine::Input::Main();
  using Clock = std::chrono::steady_clock;
  auto last = Clock::now();
  while (true) {
    input.SetScreen(window->PixelWidth(), window->PixelHeight(), window->PixelScaleX(), window->PixelScaleY());
    input.Poll();
    if (input.quitRequested()) break;
    auto now = Clock::now();
    // A long stall (dragging the window, a breakpoint) counts as a quarter second at most.
    double dt = std::min(std::chrono::duration<double>(now - last).count(), 0.25);
    last = now;
    renderer.Clear({0.02f, 0.03f, 0.06f, 1});
    engine.Frame(dt);
    window->Present();
  }
  engine::Store::Main().Flush();
  return 0;
}

}  // namespace apsis::app
