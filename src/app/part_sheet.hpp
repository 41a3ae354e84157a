#pragma once
// A scene that lays out the icon of every shipped part, labelled with its name, for "apsis shot
// --parts": the whole part set at a glance.
#include <string>

namespace apsis {
namespace engine {
class Engine;
}

namespace app {

inline constexpr const char* kPartSheetScene = "PartSheet";

// Registers the scene; aspect is the picture's width / height, so the camera fits every cell.
void RegisterPartSheetScene(engine::Engine& engine, float aspect);

}  // namespace app
}  // namespace apsis
