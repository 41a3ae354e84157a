#pragma once
// Draws draw lists with batching: items are sorted by layer, order, depth and submission, and each
// run of items sharing material and texture becomes one draw call. The list's two vertex streams
// (full vertices, compact sprite corners) go up once per draw into buffers of their own.
#include <cstdint>
#include <memory>
#include <string_view>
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
  // Fills the bound target with an opaque background's gradient: one quad of vertex colours,
  // blending off, no texture read.
  void FillBackground(const DrawBackground& background);
  // Full-screen pass: draws `source` through `material` (as its "_MainTex") over the bound target,
  // blended by the material, or replacing what is there when `replace` is set. The quad's vertex
  // colours carry `background` (none: transparent black); post shaders composite the picture over
  // it as a premultiplied one: c = picture + (1 - picture alpha) * background.
  void Blit(Texture* source, Material* material, bool replace = false, const DrawBackground* background = nullptr);

  // Draw calls of the last Draw().
  uint32_t lastDrawCalls() const { return lastDrawCalls_; }

  // When set, a frame with more indices than this goes to the GPU in pieces of this size with a
  // flush after each (rounded down to whole quads). On llvmpipe with many idle cores, pieces of
  // 7500 let the rasterizer threads start early and save a tenth of a large frame; on two cores or
  // a busy machine every flush costs more than it overlaps, so frames go in one piece by default.
  uint32_t chunkIndices = 0;
  // Names this renderer's draws in Graphics::passTimes instead of their shaders (empty: shaders).
  std::string_view pass;

 private:
  void EnsureBuffers();
  // Fills blitList_ with a full-screen quad; corners (AddQuad's order) give its vertex colours.
  void FullScreenQuad(Texture* source, Material* material, const Color* corners);
  // The default material's variant for plain sprites (null while its shader is missing).
  Material* PlainSprite();

  // Sends `bytes` into the bound `target` buffer, growing it when needed.
  static void Upload(uint32_t target, const void* data, size_t bytes, size_t* capacity);

  uint32_t vao_ = 0;
  uint32_t spriteVao_ = 0;
  uint32_t vbo_ = 0;
  uint32_t spriteVbo_ = 0;
  uint32_t ibo_ = 0;
  uint32_t generation_ = 0;
  size_t vboCapacity_ = 0;
  size_t spriteVboCapacity_ = 0;
  size_t iboCapacity_ = 0;
  std::vector<DrawOrder> keys_;
  std::vector<uint32_t> order_;
  std::vector<uint32_t> cursor_;  // per item: where its indices go in the sorted index list
  std::vector<uint32_t> sortedIndices_;
  std::vector<uint16_t> shortIndices_;
  std::shared_ptr<Material> plainSprite_;
  std::shared_ptr<Material> fill_;  // vertex colours, opaque: the background's gradient
  DrawList blitList_;
  uint32_t lastDrawCalls_ = 0;
};

}  // namespace apsis::engine
