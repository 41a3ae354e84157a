#include "engine/render/internal/renderer.hpp"

#include <epoxy/gl.h>

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "engine/render/internal/graphics.hpp"
#include "engine/render/material.hpp"
#include "engine/render/texture.hpp"

namespace apsis::engine {

Renderer::~Renderer() {
  if (Graphics::IsCurrent(generation_)) {
    glDeleteBuffers(1, &vbo_);
    glDeleteBuffers(1, &ibo_);
    glDeleteVertexArrays(1, &vao_);
    glDeleteVertexArrays(1, &compactVao_);
  }
}

void Renderer::EnsureBuffers() {
  if (vao_ && Graphics::IsCurrent(generation_)) {
    glBindVertexArray(vao_);
    return;
  }
  generation_ = Graphics::Generation();
  vboCapacity_ = iboCapacity_ = 0;
  glGenVertexArrays(1, &vao_);
  glGenVertexArrays(1, &compactVao_);
  glGenBuffers(1, &vbo_);
  glGenBuffers(1, &ibo_);
  // Plain sprites need no second and third coordinate sets nor a projective q: half the bytes.
  glBindVertexArray(compactVao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
  const GLsizei compactStride = sizeof(CompactVertex);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, compactStride, reinterpret_cast<void*>(offsetof(CompactVertex, x)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, compactStride,
                        reinterpret_cast<void*>(offsetof(CompactVertex, color)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, compactStride, reinterpret_cast<void*>(offsetof(CompactVertex, u)));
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

void Renderer::Clear(Color c) {
  if (!Graphics::HasGpu()) return;
  glClearColor(c.r, c.g, c.b, c.a);
  glClear(GL_COLOR_BUFFER_BIT);
}

void Renderer::Draw(DrawList& list, const Mat4& viewProjection) {
  lastDrawCalls_ = 0;
  list.End();
  auto& items = list.items();
  if (items.empty() || !Graphics::HasGpu()) return;
  // Packed keys sort faster than comparing item fields: layer and order, then depth (far first) and
  // submission order.
  keys_.resize(items.size());
  for (uint32_t i = 0; i < items.size(); ++i) {
    const DrawState& st = items[i].state;
    const int64_t order = std::clamp<int64_t>(static_cast<int64_t>(st.order) + (1ll << 31), 0, 0xffffffffll);
    const uint64_t layer = static_cast<uint64_t>(std::clamp(st.sortingLayer + 128, 0, 0xffff));
    uint32_t bits;
    std::memcpy(&bits, &st.depth, sizeof bits);
    const uint32_t ascending = (bits & 0x80000000u) ? ~bits : (bits | 0x80000000u);
    keys_[i] = {(layer << 32) | static_cast<uint64_t>(order), (static_cast<uint64_t>(~ascending) << 32) | i};
  }
  std::sort(keys_.begin(), keys_.end(), [](const SortKey& a, const SortKey& b) {
    return a.primary != b.primary ? a.primary < b.primary : a.secondary < b.secondary;
  });
  order_.resize(items.size());
  for (size_t i = 0; i < keys_.size(); ++i) order_[i] = static_cast<uint32_t>(keys_[i].secondary & 0xffffffffu);
  // 16-bit indices whenever the vertices allow: half the index upload and fetch.
  const auto& indices = list.indices();
  const auto& vertices = list.vertices();
  const bool shortIndices = vertices.size() <= 0x10000;
  const size_t indexSize = shortIndices ? sizeof(uint16_t) : sizeof(uint32_t);
  size_t total = 0;
  bool allPlain = true;
  for (const DrawItem& item : items) {
    total += item.indexCount;
    allPlain = allPlain && item.state.plain;
  }
  if (shortIndices) {
    shortIndices_.resize(total);
    uint16_t* out = shortIndices_.data();
    for (uint32_t i : order_) {
      const DrawItem& item = items[i];
      const uint32_t* in = indices.data() + item.firstIndex;
      for (uint32_t k = 0; k < item.indexCount; ++k) out[k] = static_cast<uint16_t>(in[k]);
      out += item.indexCount;
    }
  } else {
    sortedIndices_.resize(total);
    uint32_t* out = sortedIndices_.data();
    for (uint32_t i : order_) {
      const DrawItem& item = items[i];
      std::memcpy(out, indices.data() + item.firstIndex, item.indexCount * sizeof(uint32_t));
      out += item.indexCount;
    }
  }

  EnsureBuffers();
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  // A list of plain items only goes up in the compact layout; the missing attributes read as the
  // zeros the full layout would carry.
  const void* vdata = vertices.data();
  size_t vbytes = vertices.size() * sizeof(Vertex);
  if (allPlain) {
    compact_.resize(vertices.size());
    for (size_t i = 0; i < vertices.size(); ++i) {
      const Vertex& v = vertices[i];
      compact_[i] = {v.position.x, v.position.y, v.position.z, v.color, v.uv0.x, v.uv0.y};
    }
    vdata = compact_.data();
    vbytes = compact_.size() * sizeof(CompactVertex);
  }
  if (vbytes > vboCapacity_) {
    vboCapacity_ = std::max(vbytes, vboCapacity_ * 2);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vboCapacity_), nullptr, GL_STREAM_DRAW);
  }
  glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(vbytes), vdata);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
  const size_t ibytes = total * indexSize;
  if (ibytes > iboCapacity_) {
    iboCapacity_ = std::max(ibytes, iboCapacity_ * 2);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(iboCapacity_), nullptr, GL_STREAM_DRAW);
  }
  glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(ibytes),
                  shortIndices ? static_cast<const void*>(shortIndices_.data()) : sortedIndices_.data());

  Material* fallback = Material::Default().get();
  Material* plain = PlainSprite();
  size_t start = 0;
  uint32_t offset = 0;
  while (start < order_.size()) {
    const DrawState& s = items[order_[start]].state;
    Material* material = s.material ? s.material : fallback;
    uint32_t count = 0;
    size_t end = start;
    while (end < order_.size()) {
      const DrawState& t = items[order_[end]].state;
      if ((t.material ? t.material : fallback) != material || t.texture != s.texture || t.shade != s.shade ||
          t.plain != s.plain)
        break;
      count += items[order_[end]].indexCount;
      ++end;
    }
    // Plain items of the default material take its plain variant, with the default's tint.
    if (s.plain && material == fallback && plain && fallback) {
      plain->blend = fallback->blend;
      if (fallback->HasProperty("_Color")) plain->SetVector("_Color", fallback->GetVector("_Color"));
      material = plain;
    }
    if (material && material->Apply(viewProjection, s.texture, s.shade)) {
      glBindVertexArray(allPlain ? compactVao_ : vao_);
      glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(count), shortIndices ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT,
                     reinterpret_cast<void*>(static_cast<uintptr_t>(offset) * indexSize));
      ++lastDrawCalls_;
      ++Graphics::drawCalls;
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

void Renderer::Blit(Texture* source, Material* material) {
  if (!Graphics::HasGpu()) return;
  blitList_.Clear();
  DrawState state;
  state.material = material;
  state.texture = source;
  blitList_.Begin(state);
  Vertex v[4];
  const float xs[4] = {-1, 1, -1, 1}, ys[4] = {-1, -1, 1, 1};
  for (int i = 0; i < 4; ++i) {
    v[i].position = {xs[i], ys[i], 0};
    v[i].uv0 = {(xs[i] + 1) * 0.5f, (ys[i] + 1) * 0.5f, 0};
    v[i].uv1 = v[i].uv0;
  }
  blitList_.AddQuad(v[0], v[1], v[2], v[3]);
  blitList_.End();
  Draw(blitList_, Mat4{});
}

}  // namespace apsis::engine
