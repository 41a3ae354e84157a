/*
 * Folds the modifiers into In strictly from left to right, without operator precedence: In 2, then
 * Add 3, then Multiply 4 gives 20.
 */
#include "flight/modules/link_module.hpp"

#include "engine/log.hpp"
#include "engine/node.hpp"

namespace apsis {

void LinkModule::Calculate(float) {
  // reported_ limits this to one line per module, since Calculate runs again whenever a modifier
  // changes.
  if (types.size() < modifiers.size() && !reported_) {
    reported_ = true;
    engine::LogError("{}: LinkModule has {} modifiers but {} types; the modifiers without a type are skipped",
                     node() ? node()->name() : std::string("?"), modifiers.size(), types.size());
  }
  float v = In;
  const size_t n = std::min(modifiers.size(), types.size());
  for (size_t i = 0; i < n; ++i) {
    const float m = modifiers[i].floatValue();
    v = types[i] == Type::Add ? v + m : v * m;
  }
  Out.SetFloatValue(v);
}

}  // namespace apsis
