#pragma once
// The build scene's template components: the controller, the picker and its categories, the grid.
namespace apsis {
namespace engine {
class Registry;
}

void RegisterBuildSceneTypes(engine::Registry& registry);

}  // namespace apsis
