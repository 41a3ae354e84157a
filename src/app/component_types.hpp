#pragma once

namespace apsis::app {

// Fills the component registry with every type templates may name. Safe to call more than once.
void RegisterComponentTypes();

}  // namespace apsis::app
