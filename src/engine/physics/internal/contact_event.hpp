#pragma once
// A contact as the step saw it, kept until the step's events are dispatched.
#include "engine/physics/internal/affine2.hpp"
#include "engine/physics/internal/physics_shape.hpp"

namespace apsis::engine::physics {

struct ContactEvent {
  enum class Kind : uint8_t { Begin, Stay, TriggerBegin, TriggerStay };
  Kind kind = Kind::Begin;
  ShapeId shapeA = 0;
  ShapeId shapeB = 0;
  int pointCount = 0;
  Vec2 points[2];
  Vec2 normal;            // from A towards B
  Vec2 relativeVelocity;  // B − A at points[0], before the solver acted on the contact
};

}  // namespace apsis::engine::physics
