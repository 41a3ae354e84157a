#include "engine/engine.hpp"
#include "engine/templates.hpp"
#include "flight/part.hpp"

namespace apsis {

// The effect of a destroyed part, unrotated at its centre of mass, removed 8 s later on the game clock.
// The flight scene may install its own effect in Part::explosionHook.
void CreateExplosion(Vector2 worldPosition, float scale) {
  const engine::Template* effect = engine::Template::Load("Effects/Explosion");
  if (!effect) return;
  engine::Node* node = effect->Instantiate();
  node->SetLocalPosition({worldPosition.x, worldPosition.y, 0});
  node->SetLocalScale({scale, scale, 1});
  engine::Handle<engine::Node> handle(node);
  engine::Engine& engine = node->engine();
  engine.Invoke(node, "remove", 8, [handle, &engine] {
    if (engine::Node* n = handle.get()) engine.Destroy(n);
  });
}

}  // namespace apsis
