#pragma once
// The one start-up of the engine for every run of the game: windowed, headless and screenshots.
#include <optional>
#include <string>

namespace apsis::engine {
class Engine;
class RenderSystem;
class Window;
}  // namespace apsis::engine

namespace apsis::app {

// Input is polled at the start of each frame; rendering draws every camera and the UI into window,
// or with no window only lays out and keeps its tables (a capture still draws offscreen). Then
// every template component type and the game's scenes are registered.
engine::RenderSystem& BootEngine(engine::Engine& engine, engine::Window* window);

// The scene a run starts with: the named one, or the first registered when the name is empty.
// Nothing when there is none of that name; the reason, with the known scenes, is on stderr.
std::optional<std::string> StartScene(const engine::Engine& engine, const std::string& name);

}  // namespace apsis::app
