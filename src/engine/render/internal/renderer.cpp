/*
 * Sorts a list's draw items, joins neighbours that share state into runs and issues the runs as
 * indexed GL draws. Draw rewrites the indices into one buffer in sorted order, uploads both vertex
 * streams and that buffer, then walks the runs. Blits and background fills build a quad in
 * blitList_ and go through the same Draw. The GL buffers belong to one context generation and are
 * made anew when it changes; without a GPU no GL call is made.
 */
#include "engine/render/internal/renderer.hpp"

#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstring>

#include "engine/render/internal/graphics.hpp"
#include "engine/render/material.hpp"
#include "engine/render/texture.hpp"

namespace apsis::engine {

namespace {
// Writes the indices of the sorted items; `place` gets each item's first and end position.
template <typename Index>
void SortIndices(const DrawList& list, const std::vector<uint32_t>& order, std::vector<uint32_t>& place,
                 Index* out) {
  const auto& items = list.items();
  const auto& indices = list.indices();
  place.assign(items.size() * 2, 0);  // hidden items place nothing
  uint32_t at = 0;
  for (uint32_t i : order) {
    const DrawItem& item = items[i];
    // Items of 6 and 12 indices get the ranges 0 to 6 and 6 to 18. Sprite items only reserve their
    // range here, and the quad loop below fills it.
    place[2 * i] = at;
    place[2 * i + 1] = at + item.indexCount;
    if (!item.sprites) {
      const uint32_t* in = indices.data() + item.firstIndex;
      for (uint32_t k = 0; k < item.indexCount; ++k) out[at + k] = static_cast<Index>(in[k]);
    }
    at += item.indexCount;
  }
  // Each sprite quad goes next into its batch, so a batch keeps its sprites' submission order.
  const auto& batches = list.spriteBatches();
  for (size_t q = 0; q < batches.size(); ++q) {
    const uint32_t b = batches[q];
    // A hidden batch still has the range 0 to 0 from the assign above, so its quads are dropped
    // here, as are quads beyond what their batch reserved.
    if (b >= items.size() || !items[b].sprites || place[2 * b] >= place[2 * b + 1]) continue;
    Index* o = out + place[2 * b];
    place[2 * b] += 6;
    // Quad q owns the four corners from 4q on. For q = 2 the indices are 8, 10, 9 and 9, 10, 11.
    const auto v = static_cast<Index>(q * 4);
    o[0] = v, o[1] = static_cast<Index>(v + 2), o[2] = static_cast<Index>(v + 1);
    o[3] = static_cast<Index>(v + 1), o[4] = static_cast<Index>(v + 2), o[5] = static_cast<Index>(v + 3);
  }
}
}  // namespace

Renderer::~Renderer() {
  // Names from a lost context mean nothing in a new one, where the same numbers may belong to
  // other objects.
  if (Graphics::IsCurrent(generation_)) {
    glDeleteBuffers(1, &vbo_);
    glDeleteBuffers(1, &spriteVbo_);
    glDeleteBuffers(1, &ibo_);
    glDeleteVertexArrays(1, &vao_);
    glDeleteVertexArrays(1, &spriteVao_);
  }
}

void Renderer::EnsureBuffers() {
  if (vao_ && Graphics::IsCurrent(generation_)) return;
  generation_ = Graphics::Generation();
  // The new buffers have no storage yet, so zero capacities force the next upload to allocate it.
  vboCapacity_ = spriteVboCapacity_ = iboCapacity_ = 0;
  glGenVertexArrays(1, &vao_);
  glGenVertexArrays(1, &spriteVao_);
  glGenBuffers(1, &vbo_);
  glGenBuffers(1, &spriteVbo_);
  glGenBuffers(1, &ibo_);
  // Sprite corners carry no second and third coordinate sets nor a projective q: half the bytes.
  // Attributes they lack read as the zeros a full vertex would carry.
  glBindVertexArray(spriteVao_);
  glBindBuffer(GL_ARRAY_BUFFER, spriteVbo_);
  // A vertex array records its element buffer binding, so the shared index buffer has to be bound
  // once under each of the two.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
  const GLsizei spriteStride = sizeof(SpriteVertex);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, spriteStride, reinterpret_cast<void*>(offsetof(SpriteVertex, x)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, spriteStride,
                        reinterpret_cast<void*>(offsetof(SpriteVertex, color)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, spriteStride, reinterpret_cast<void*>(offsetof(SpriteVertex, u)));
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
  const GLsizei stride = sizeof(Vertex);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<void*>(offsetof(Vertex, color)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, uv0)));
  glEnableVertexAttribArray(3);
  glVertexAttribPointer(3, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, uv1)));
  glEnableVertexAttribArray(4);
  glVertexAttribPointer(4, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, uv2)));
}

void Renderer::Upload(uint32_t target, const void* data, size_t bytes, size_t* capacity) {
  if (bytes == 0) return;
  // Growing at least doubles the storage, to keep reallocations rare: with capacity 1000, a
  // request for 1200 bytes allocates 2000. The buffer to fill must already be bound to the target.
  if (bytes > *capacity) {
    *capacity = std::max(bytes, *capacity * 2);
    glBufferData(target, static_cast<GLsizeiptr>(*capacity), nullptr, GL_STREAM_DRAW);
  }
  glBufferSubData(target, 0, static_cast<GLsizeiptr>(bytes), data);
}

namespace {
// Times one GL step for Graphics::passTimes (does only the step when no one is timing).
template <typename Step>
void Timed(std::string_view pass, Step&& step) {
  if (!Graphics::passTimes) return step();
  // The first wait keeps work queued earlier out of the measurement; the second makes it include
  // this step's own GPU work.
  glFinish();
  const auto start = std::chrono::steady_clock::now();
  step();
  glFinish();
  Graphics::passTimes->Add(pass, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
}
}  // namespace

void Renderer::Clear(Color c) {
  if (!Graphics::HasGpu()) return;
  glClearColor(c.r, c.g, c.b, c.a);
  Timed("clear", [] { glClear(GL_COLOR_BUFFER_BIT); });
}

void Renderer::FillBackground(const DrawBackground& background) {
  if (!Graphics::HasGpu()) return;
  if (!fill_) {
    fill_ = Material::Create("unlit");
    // As long as the material cannot be created, the background is one flat colour, that of the
    // first corner.
    if (!fill_) return Clear(background.corners[0]);
    fill_->blend = BlendMode::Opaque;
  }
  FullScreenQuad(nullptr, fill_.get(), background.corners);
  // Draw reads the pass name for its timings, so the caller's name is put back afterwards.
  const std::string_view named = pass;
  pass = "background";
  Draw(blitList_, Mat4{});
  pass = named;
}

// Positions are already clip coordinates, which is why callers draw this with an identity matrix.
// Corners run bottom left, bottom right, top left, top right, and mapping -1..1 to 0..1 gives
// their texture coordinates. Without corner colours the packed colour is 0.
void Renderer::FullScreenQuad(Texture* source, Material* material, const Color* corners) {
  blitList_.Clear();
  DrawState state;
  state.material = material;
  state.texture = source;
  blitList_.Begin(state);
  Vertex v[4];
  const float xs[4] = {-1, 1, -1, 1}, ys[4] = {-1, -1, 1, 1};
  for (int i = 0; i < 4; ++i) {
    v[i].position = {xs[i], ys[i], 0};
    v[i].color = corners ? corners[i].Packed() : 0;
    v[i].uv0 = {(xs[i] + 1) * 0.5f, (ys[i] + 1) * 0.5f, 0};
    v[i].uv1 = v[i].uv0;
  }
  blitList_.AddQuad(v[0], v[1], v[2], v[3]);
  blitList_.End();
}

void Renderer::Draw(DrawList& list, const Mat4& viewProjection) {
  lastDrawCalls_ = 0;
  list.End();
  auto& items = list.items();
  if (items.empty() || !Graphics::HasGpu()) return;
  keys_.resize(items.size());
  for (uint32_t i = 0; i < items.size(); ++i) keys_[i] = DrawOrder::Of(items[i].state, i);
  std::sort(keys_.begin(), keys_.end());
  // What sorts before an opaque background is hidden by it.
  size_t first = 0;
  if (const auto& background = list.background())
    first = static_cast<size_t>(std::lower_bound(keys_.begin(), keys_.end(), background->at) - keys_.begin());
  order_.resize(keys_.size() - first);
  uint32_t total = 0;
  for (size_t i = first; i < keys_.size(); ++i) {
    // The low 32 bits of the secondary key hold the item's index, which leads back from the sorted
    // key to its item.
    const uint32_t item = static_cast<uint32_t>(keys_[i].secondary & 0xffffffffu);
    order_[i - first] = item;
    total += items[item].indexCount;
  }
  if (order_.empty()) return;
  // 16-bit indices whenever both streams allow: half the index upload and fetch.
  const auto& vertices = list.vertices();
  const auto& sprites = list.spriteVertices();
  // 0x10000 vertices are still allowed because the highest index is then 65535, the largest 16-bit
  // value.
  const bool shortIndices = vertices.size() <= 0x10000 && sprites.size() <= 0x10000;
  const size_t indexSize = shortIndices ? sizeof(uint16_t) : sizeof(uint32_t);
  const void* indexData;
  if (shortIndices) {
    shortIndices_.resize(total);
    SortIndices(list, order_, cursor_, shortIndices_.data());
    indexData = shortIndices_.data();
  } else {
    sortedIndices_.resize(total);
    SortIndices(list, order_, cursor_, sortedIndices_.data());
    indexData = sortedIndices_.data();
  }

  EnsureBuffers();
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  Upload(GL_ARRAY_BUFFER, vertices.data(), vertices.size() * sizeof(Vertex), &vboCapacity_);
  glBindBuffer(GL_ARRAY_BUFFER, spriteVbo_);
  Upload(GL_ARRAY_BUFFER, sprites.data(), sprites.size() * sizeof(SpriteVertex), &spriteVboCapacity_);
  // Uploading the indices with another vertex array bound would go to whatever element buffer that
  // one records.
  glBindVertexArray(vao_);  // the index buffer binding belongs to the vertex array
  Upload(GL_ELEMENT_ARRAY_BUFFER, indexData, total * indexSize, &iboCapacity_);

  Material* fallback = Material::Default().get();
  Material* plain = PlainSprite();
  // In pieces (see chunkIndices): rasterizing the first overlaps the submission of the rest.
  const uint32_t chunk = chunkIndices >= 6 ? chunkIndices - chunkIndices % 6 : 0xfffffff0u;
  size_t start = 0;
  uint32_t offset = 0, sinceFlush = 0;
  while (start < order_.size()) {
    const DrawState& s = items[order_[start]].state;
    const bool spriteRun = items[order_[start]].sprites;
    Material* material = s.material ? s.material : fallback;
    uint32_t count = 0;
    size_t end = start;
    // Only neighbours in sorted order are joined, so drawing order is kept. Materials are compared
    // after the fallback is filled in, so an item with no material joins one that names the
    // default. Sprite and ordinary items cannot share a run, as they read different vertex
    // buffers.
    while (end < order_.size()) {
      const DrawItem& t = items[order_[end]];
      if ((t.state.material ? t.state.material : fallback) != material || t.state.texture != s.texture ||
          t.state.shade != s.shade || t.state.plain != s.plain || t.sprites != spriteRun)
        break;
      count += t.indexCount;
      ++end;
    }
    // Plain items of the default material take its plain variant, with the default's tint.
    if (s.plain && material == fallback && plain && fallback) {
      // Copied for each such run, so later changes to the default material's blend or tint carry
      // over.
      plain->blend = fallback->blend;
      if (fallback->HasProperty("_Color")) plain->SetVector("_Color", fallback->GetVector("_Color"));
      material = plain;
    }
    // When the material cannot be applied the run is skipped, but offset still advances below, so
    // later runs read their own indices.
    if (material && material->Apply(viewProjection, s.texture, s.shade)) {
      glBindVertexArray(spriteRun ? spriteVao_ : vao_);
      for (uint32_t done = 0; done < count;) {
        // The chunk is a multiple of 6: a setting of 100 becomes 96. A first run of 240 indices is
        // then drawn as 96, 96 and 48, and the next run's first piece is at most 48, because
        // sinceFlush carries over between runs.
        const uint32_t piece = std::min(count - done, chunk - sinceFlush);
        Timed(!pass.empty() || !material->shader() ? pass : std::string_view(material->shader()->name()), [&] {
          glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(piece),
                         shortIndices ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT,
                         reinterpret_cast<void*>(static_cast<uintptr_t>(offset + done) * indexSize));
        });
        ++lastDrawCalls_;
        ++Graphics::drawCalls;
        done += piece;
        sinceFlush += piece;
        if (sinceFlush == chunk) {
          // No flush follows the last indices, as there is nothing left to overlap with.
          if (offset + done < total) glFlush();
          sinceFlush = 0;
        }
      }
    }
    offset += count;
    start = end;
  }
}

Material* Renderer::PlainSprite() {
  // Tried again while missing, like the default material.
  if (!plainSprite_) plainSprite_ = Material::Create("sprite_plain");
  return plainSprite_.get();
}

void Renderer::Blit(Texture* source, Material* material, bool replace, const DrawBackground* background) {
  if (!Graphics::HasGpu()) return;
  FullScreenQuad(source, material, background ? background->corners : nullptr);
  if (!replace || !material) return Draw(blitList_, Mat4{});
  // The caller's material is switched to opaque for this one draw, so the source overwrites the
  // target, and then gets its own blend mode back.
  const BlendMode blend = material->blend;
  material->blend = BlendMode::Opaque;
  Draw(blitList_, Mat4{});
  material->blend = blend;
}

}  // namespace apsis::engine
