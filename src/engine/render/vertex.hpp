#pragma once
// The one vertex layout of every drawable: world position, colour and three texture-coordinate sets.
// Sets 0 and 1 carry a third, projective component q: shaders sample at uv.xy / (uv.z + 1), so 0
// means plain coordinates.
#include <cstdint>

#include "engine/math.hpp"

namespace apsis::engine {

struct Vertex {
  Vec3 position;
  uint32_t color = 0xffffffffu;  // Color::Packed()
  Vec3 uv0;
  Vec3 uv1;
  Vec2 uv2;
};
static_assert(sizeof(Vertex) == 48);

// A plain sprite's corner: what the plain-sprite shader reads, half a Vertex. Simple sprites write
// these straight into the list; they go up to the GPU as they are.
struct SpriteVertex {
  float x, y, z;
  uint32_t color;  // Color::Packed()
  float u, v;
};
static_assert(sizeof(SpriteVertex) == 24);

}  // namespace apsis::engine
