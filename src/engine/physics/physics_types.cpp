/*
 * Tells the registry which fields of bodies and colliders a template can set and which operations
 * configured events can call on them.
 */
#include "engine/physics/physics_types.hpp"

#include "engine/physics/collider.hpp"
#include "engine/physics/rigidbody.hpp"
#include "engine/registry.hpp"

namespace apsis::engine {

void RegisterPhysicsTypes(Registry& registry) {
  // The count 3 allows the indices 0 to 2, the range Rigidbody accepts; a stored 3 keeps the
  // default.
  registry.Register<Rigidbody>("Rigidbody")
      .Enum("bodyType", &Rigidbody::bodyType, 3)
      .Field("mass", &Rigidbody::mass)
      .Field("centerOfMass", &Rigidbody::centerOfMass)
      .Field("linearDamping", &Rigidbody::linearDamping)
      .Field("angularDamping", &Rigidbody::angularDamping)
      .Op("SetMass", &Rigidbody::SetMass);
  // Has to precede the three shapes below: Base<Collider>() copies what is registered at that
  // moment, and nothing if Collider is not found.
  registry.Register<Collider>("Collider")
      .Field("isTrigger", &Collider::isTrigger)
      .Field("offset", &Collider::offset)
      .Field("friction", &Collider::friction)
      .Field("bounciness", &Collider::bounciness)
      .Op("SetTrigger", &Collider::SetTrigger);
  registry.Register<PolygonCollider>("PolygonCollider").Base<Collider>().Field("paths", &PolygonCollider::paths);
  registry.Register<BoxCollider>("BoxCollider").Base<Collider>().Field("size", &BoxCollider::size);
  registry.Register<CircleCollider>("CircleCollider").Base<Collider>().Field("radius", &CircleCollider::radius);
}

}  // namespace apsis::engine
