/*
 * Sets a new random scale each frame, drawing x and y separately, so the flame's proportions vary
 * too.
 */
#include "flight/modules/flame_randomizer.hpp"

#include "core/ref.hpp"
#include "engine/node.hpp"
#include "engine/random.hpp"

namespace apsis {

void FlameRandomizer::Update() {
  if (Ref::mapView) return;
  engine::Random& random = engine::Random::Game();
  node()->SetLocalScale({random.Range(min.x, max.x), random.Range(min.y, max.y), 1});
}

}  // namespace apsis
