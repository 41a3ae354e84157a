#include <algorithm>
#include <chrono>
#include <thread>

#include "app/boot_engine.hpp"
#include "app/program.hpp"
#include "engine/audio/audio.hpp"
#include "engine/engine.hpp"
#include "engine/input/input.hpp"
#include "engine/log.hpp"
#include "engine/render/window.hpp"
#include "engine/store.hpp"

namespace apsis::app {
namespace {

// False when the scene cannot start (the command line has already refused unknown names).
bool LoadStartScene(engine::Engine& engine, const std::string& scene) {
  const auto name = StartScene(engine, scene);
  return name && engine.LoadScene(*name);
}

}  // namespace

bool RunHeadless(int frames, double frameTime, const std::string& scene) {
  engine::Engine engine;
  BootEngine(engine, nullptr);
  if (!LoadStartScene(engine, scene)) return false;
  engine.RunFrames(frames, frameTime);
  return engine::Store::Main().Flush();
}

bool RunWindowed(const std::string& scene) {
  auto window = engine::Window::Open({});
  if (!window) {
    engine::LogError("The game window could not be opened; try --headless");
    return false;
  }
  engine::Audio::Open();
  engine::Engine engine;
  BootEngine(engine, window.get());
  if (!LoadStartScene(engine, scene)) return false;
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
  // What the store refused all game long is lost now: the player was told when it happened.
  const bool stored = engine::Store::Main().Flush();
  engine::Audio::Close();
  return stored;
}

}  // namespace apsis::app
