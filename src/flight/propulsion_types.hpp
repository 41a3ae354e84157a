#pragma once
namespace apsis::engine {
class Registry;
}

namespace apsis {
// Registers the resource, flow, engine, RCS, reaction-wheel and flame modules and installs the
// vessel's resource group maker.
void RegisterPropulsionTypes(engine::Registry& registry);
}  // namespace apsis
