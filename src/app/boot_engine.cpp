/*
 * Sets an engine up for a run and settles which scene it opens with. BootEngine has to come before
 * StartScene, which picks from the scenes registered on the engine and can only report and return
 * nothing while there are none.
 */
#include "app/boot_engine.hpp"

#include <cstdio>

#include "app/component_types.hpp"
#include "app/scenes.hpp"
#include "engine/engine.hpp"
#include "engine/input/input_system.hpp"
#include "engine/render/render_system.hpp"

namespace apsis::app {

engine::RenderSystem& BootEngine(engine::Engine& engine, engine::Window* window) {
  engine.AddSystem<engine::InputSystem>();
  auto& render = engine.AddSystem<engine::RenderSystem>(window);
  RegisterComponentTypes();
  RegisterScenes(engine);
  return render;
}

std::optional<std::string> StartScene(const engine::Engine& engine, const std::string& name) {
  if (engine.sceneNames().empty()) {
    std::fprintf(stderr, "apsis: no scene to start\n");
    return std::nullopt;
  }
  // The check above guarantees at least one name, so front() is valid.
  if (name.empty()) return engine.sceneNames().front();
  if (engine.HasScene(name)) return name;
  std::string known;
  for (const auto& s : engine.sceneNames()) known += " " + s;
  std::fprintf(stderr, "apsis: no scene \"%s\"; scenes:%s\n", name.c_str(), known.c_str());
  return std::nullopt;
}

}  // namespace apsis::app
