#pragma once
// Registers the physics components with the template registry: Rigidbody, PolygonCollider,
// BoxCollider, CircleCollider. Their fields are listed in docs/physics.md.
namespace apsis::engine {

class Registry;
void RegisterPhysicsTypes(Registry& registry);

}  // namespace apsis::engine
