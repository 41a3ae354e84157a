#include "core/core_types.hpp"

#include "core/menu_manager.hpp"
#include "core/ui_click.hpp"
#include "engine/registry.hpp"

namespace apsis {

void RegisterCoreTypes(engine::Registry& registry) {
  MenuManager::RegisterType(registry);
  registry.Register<UIClick>("UIClick").Field("onClick", &UIClick::onClick);
}

}  // namespace apsis
