#pragma once
// Flickers a flame sprite: every frame (not while the map is shown) its object takes a random scale
// between min and max (z stays 1).
#include "engine/component.hpp"
#include "engine/math.hpp"

namespace apsis {

class FlameRandomizer : public engine::Behaviour {
 public:
  engine::Vec2 min{1, 1};
  engine::Vec2 max{1, 1};

  void Update() override;
};

}  // namespace apsis
