/*
 * Copies a mesh into the draw list as one item, with positions moved to world space and colours
 * tinted on the CPU.
 */
#include "engine/render/mesh_renderer.hpp"

namespace apsis::engine {

void MeshRenderer::Draw(DrawList& list, const Mat4& toWorld) {
  if (!mesh || mesh->vertices.empty() || mesh->triangles.size() < 3) return;
  const Mesh& m = *mesh;
  // The node's own z serves as the depth of the whole mesh.
  BeginItem(list, texture.get(), toWorld.At(2, 3), shade.get());
  uint32_t first = 0;
  Vertex* out = list.AddVertices(static_cast<uint32_t>(m.vertices.size()), &first);
  // An untinted mesh skips the colour multiplication per vertex.
  const bool white = color == Color{};
  const uint32_t tint = color.Packed();
  for (size_t i = 0; i < m.vertices.size(); ++i) {
    Vertex& v = out[i];
    v.position = toWorld.TransformPoint(m.vertices[i]);
    if (i < m.colors.size())
      v.color = white ? m.colors[i].Packed() : (m.colors[i] * color).Packed();
    else
      v.color = tint;
    v.uv0 = i < m.uv0.size() ? m.uv0[i] : Vec3{};
    v.uv1 = i < m.uv1.size() ? m.uv1[i] : Vec3{};
    v.uv2 = i < m.uv2.size() ? m.uv2[i] : Vec2{};
  }
  for (size_t t = 0; t + 2 < m.triangles.size(); t += 3) {
    if (!m.TriangleValid(t)) continue;
    // Mesh indices count from 0, the list's from `first`: with first = 100, triangle 0, 1, 2
    // becomes 100, 101, 102.
    list.AddTriangle(first + static_cast<uint32_t>(m.triangles[t]), first + static_cast<uint32_t>(m.triangles[t + 1]),
                     first + static_cast<uint32_t>(m.triangles[t + 2]));
  }
}

}  // namespace apsis::engine
