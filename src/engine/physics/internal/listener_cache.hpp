#pragma once
// The behaviours of a node that take collision reports, looked up again only when the
// node's components (or anything below it) changed.
#include <cstdint>
#include <utility>
#include <vector>

#include "engine/handle.hpp"
#include "engine/node.hpp"
#include "engine/physics/collision.hpp"

namespace apsis::engine {

struct ListenerCache {
  std::vector<std::pair<Handle<Component>, CollisionListener*>> items;
  uint64_t stamp = ~uint64_t{0};

  void Refresh(const Node& node) {
    if (stamp == node.hierarchyVersion()) return;
    items.clear();
    for (const auto& c : node.components())
      if (auto* listener = dynamic_cast<CollisionListener*>(c.get())) items.emplace_back(c.get(), listener);
    stamp = node.hierarchyVersion();
  }
};

}  // namespace apsis::engine
