#pragma once
// The game's three scenes, registered with the engine by name, and the services of the whole run
// that the first scene's Ref starts.
namespace apsis::engine {
class Engine;
}

namespace apsis::app {

void RegisterScenes(engine::Engine& engine);

}  // namespace apsis::app
