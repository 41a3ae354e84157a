#include <algorithm>
#include <chrono>
#include <cstdio>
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

// Exit code 0 when the scene is on its way, 2 for an unknown name (the known ones are listed).
int LoadStartScene(engine::Engine& engine, const std::string& scene) {
  RegisterComponentTypes();
  RegisterScenes(engine);
  if (engine.sceneNames().empty()) {
    engine::LogError("No scene to start");
    return 1;
  }
  const std::string& name = scene.empty() ? engine.sceneNames().front() : scene;
  if (engine.LoadScene(name)) return 0;
  std::string known;
  for (auto& s : engine.sceneNames()) known += " " + s;
  std::fprintf(stderr, "apsis: no scene \"%s\"; scenes:%s\n", name.c_str(), known.c_str());
  return 2;
}

}  // namespace

int RunHeadless(int frames, double frameTime, const std::string& scene) {
  engine::Engine engine;
  engine.AddSystem<engine::InputSystem>();
  engine.AddSystem<engine::RenderSystem>(nullptr);  // no GPU: layout and bookkeeping only
  if (int code = LoadStartScene(engine, scene)) return code;
  engine.RunFrames(frames, frameTime);
  engine::Store::Main().Flush();
  return 0;
}

int RunWindowed(const std::string& scene) {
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
  if (int code = LoadStartScene(engine, scene)) return code;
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
