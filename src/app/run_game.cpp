#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "app/boot_engine.hpp"
#include "app/program.hpp"
#include "engine/audio/audio.hpp"
#include "engine/engine.hpp"
#include "engine/input/input.hpp"
#include "engine/files.hpp"
#include "engine/log.hpp"
#include "engine/render/image.hpp"
#include "engine/render/render_system.hpp"
#include "engine/render/screen.hpp"
#include "engine/render/window.hpp"
#include "engine/store.hpp"

namespace apsis::app {
namespace {

// False when the scene cannot start (the command line has already refused unknown names).
bool LoadStartScene(engine::Engine& engine, const std::string& scene) {
  const auto name = StartScene(engine, scene);
  return name && engine.LoadScene(*name);
}

// F12: what the window shows, as "Screenshots/apsis-<n>.png" in the user data folder.
void SaveScreenshot(engine::Engine& engine, engine::RenderSystem& render) {
  const auto dir = engine::files::UserDir() / "Screenshots";
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  int n = 1;
  while (std::filesystem::exists(dir / ("apsis-" + std::to_string(n) + ".png"))) ++n;
  const auto path = dir / ("apsis-" + std::to_string(n) + ".png");
  const engine::Image image = render.Capture(engine, engine::Screen::width(), engine::Screen::height());
  if (engine::WritePng(path, image))
    engine::LogInfo("Screenshot {}", path.string());
  else
    engine::LogError("Screenshot {} could not be written", path.string());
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
  // Portrait, the shape of the phone screens the layouts are made for.
  constexpr float kAspect = 9.f / 16.f;
  engine::Store& store = engine::Store::Main();
  const engine::WindowPlacement place =
      engine::ChoosePlacement(engine::LoadWindowPlacement(store), engine::Window::UsableDisplays(), kAspect);
  engine::WindowOptions options;
  options.x = place.rect.x;
  options.y = place.rect.y;
  options.width = place.rect.w;
  options.height = place.rect.h;
  options.fullscreen = place.fullscreen;
  auto window = engine::Window::Open(options);
  if (!window) {
    engine::LogError("The game window could not be opened; try --headless");
    return false;
  }
  engine::Audio::Open();
  engine::Engine engine;
  engine::RenderSystem& render = BootEngine(engine, window.get());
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
    if (input.GetKeyDown(engine::keys::kF11)) window->ToggleFullscreen();
    if (input.GetKeyDown(engine::keys::kF12)) SaveScreenshot(engine, render);
    if (int fps = engine.targetFrameRate(); fps > 0)
      std::this_thread::sleep_until(now + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / fps)));
  }
  engine::SaveWindowPlacement(store, {window->WindowedRect(), window->fullscreen()});
  // What the store refused all game long is lost now: the player was told when it happened.
  const bool stored = engine::Store::Main().Flush();
  engine::Audio::Close();
  return stored;
}

}  // namespace apsis::app
