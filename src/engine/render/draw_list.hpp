#pragma once
// The geometry of one camera pass: drawables append their triangles in world space, each item with
// its material, texture, sorting layer, order and depth. The renderer sorts the items and draws
// runs that share material and texture with one call. Buffers are kept between frames, so a
// steady scene allocates nothing.
#include <cstdint>
#include <vector>

#include "engine/render/vertex.hpp"

namespace apsis::engine {

class Material;
class Texture;

struct DrawState {
  Material* material = nullptr;  // null: the default material
  Texture* texture = nullptr;    // takes the place of the material's "_MainTex"; null: the material's own
  Texture* shade = nullptr;      // likewise for "_ShadeTex" (part meshes)
  int sortingLayer = 1;          // index from SortingLayers
  int order = 0;
  float depth = 0;  // world z of the drawable; larger z (farther) is drawn first within an order
  // One colour per quad and straight texture coordinates (z = 0): the default material then draws
  // the item with its cheaper plain-sprite variant.
  bool plain = false;
};

struct DrawItem {
  DrawState state;
  uint32_t sequence = 0;
  uint32_t firstIndex = 0;
  uint32_t indexCount = 0;
};

class DrawList {
 public:
  void Clear();
  // Starts an item; vertex indices passed to AddTriangle are relative to the item's first vertex.
  void Begin(const DrawState& state);
  uint32_t AddVertex(const Vertex& v);
  void AddTriangle(uint32_t a, uint32_t b, uint32_t c);
  // Four vertices: 0 bottom-left, 1 bottom-right, 2 top-left, 3 top-right.
  void AddQuad(const Vertex& v0, const Vertex& v1, const Vertex& v2, const Vertex& v3);
  void End();
  // Appends a quad's four vertices (order as AddQuad) and its two triangles; returns the vertices
  // to fill (valid until the next append).
  Vertex* AddQuadVertices();
  // Appends raw vertices; returns a pointer to fill (valid until the next append).
  Vertex* AddVertices(uint32_t count, uint32_t* firstRelative);

  const std::vector<Vertex>& vertices() const { return vertices_; }
  const std::vector<uint32_t>& indices() const { return indices_; }
  const std::vector<DrawItem>& items() const { return items_; }
  std::vector<DrawItem>& items() { return items_; }

 private:
  std::vector<Vertex> vertices_;
  std::vector<uint32_t> indices_;
  std::vector<DrawItem> items_;
  uint32_t itemBase_ = 0;
  bool open_ = false;
};

}  // namespace apsis::engine
