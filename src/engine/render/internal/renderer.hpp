#pragma once
// Draws draw lists with batching: items are sorted by layer, order, depth and submission, and each
// run of items sharing material and texture becomes one draw call from one vertex buffer upload.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/math.hpp"
#include "engine/render/draw_list.hpp"

namespace apsis::engine {

class Material;
class Texture;

class Renderer {
 public:
  Renderer() = default;
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  // Clears the bound target.
  void Clear(Color color);
  // Sorts the list's items in place and draws them into the bound target.
  void Draw(DrawList& list, const Mat4& viewProjection);
  // Full-screen pass: draws `source` through `material` (as its "_MainTex") over the bound target.
  void Blit(Texture* source, Material* material);

  // Draw calls of the last Draw().
  uint32_t lastDrawCalls() const { return lastDrawCalls_; }

 private:
  void EnsureBuffers();
  // The default material's variant for plain sprites (null while its shader is missing).
  Material* PlainSprite();

  struct CompactVertex {
    float x, y, z;
    uint32_t color;
    float u, v;
  };
  uint32_t vao_ = 0;
  uint32_t compactVao_ = 0;
  uint32_t vbo_ = 0;
  uint32_t ibo_ = 0;
  uint32_t generation_ = 0;
  size_t vboCapacity_ = 0;
  size_t iboCapacity_ = 0;
  struct SortKey {
    uint64_t primary;
    uint64_t secondary;
  };
  std::vector<SortKey> keys_;
  std::vector<uint32_t> order_;
  std::vector<uint32_t> sortedIndices_;
  std::vector<uint16_t> shortIndices_;
  std::vector<CompactVertex> compact_;
  std::shared_ptr<Material> plainSprite_;
  DrawList blitList_;
  uint32_t lastDrawCalls_ = 0;
};

}  // namespace apsis::engine
