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

// Exit code 0 when the scene is on its way, 2 for an unknown name.
int LoadStartScene(engine::Engine& engine, const std::string& scene) {
  const auto name = StartScene(engine, scene);
  if (!name) return 2;
  engine.LoadScene(*name);
  return 0;
}

}  // namespace

int RunHeadless(int frames, double frameTime, const std::string& scene) {
  engine::Engine engine;
  BootEngine(engine, nullptr);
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
  BootEngine(engine, window.get());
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
