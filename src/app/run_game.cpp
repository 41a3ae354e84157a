#include <algorithm>
#include <chrono>
#include <thread>

#include "app/component_types.hpp"
#include "app/program.hpp"
#include "core/scenes.hpp"
#include "engine/engine.hpp"
#include "engine/audio/audio.hpp"
#include "engine/input/input.hpp"
#include "engine/input/input_system.hpp"
#include "engine/log.hpp"
#include "engine/render/render_system.hpp"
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
  engine.AddSystem<engine::InputSystem>();
  engine.AddSystem<engine::RenderSystem>(nullptr);  // no GPU: layout and bookkeeping only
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
  engine::Audio::Open();
  engine::Engine engine;
  // Input polls at the start of each frame; rendering draws every camera and the UI, then presents.
  engine.AddSystem<engine::InputSystem>();
  engine.AddSystem<engine::RenderSystem>(window.get());
  if (!LoadFirstScene(engine)) return 1;
  engine::Input& input = engine::Input::Main();
  using Clock = std::chrono::steady_clock;
  auto last = Clock::now();
  while (!input.quitRequested() && !engine.quitRequested()) {
    auto now = Clock::now();
    // A long stall (dragging the window, a breakpoint) counts as a quarter second at most.
    double dt = std::min(std::chrono::duration<double>(now - last).count(), 0.25);
    last = now;
    engine.Frame(dt);
    if (int fps = engine.targetFrameRate(); fps > 0)
      std::this_thread::sleep_until(now + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / fps)));
  }
  engine::Store::Main().Flush();
  engine::Audio::Close();
  return 0;
}

}  // namespace apsis::app
