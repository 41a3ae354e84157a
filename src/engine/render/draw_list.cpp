#include "engine/render/draw_list.hpp"

#include <algorithm>

#include "engine/assertion.hpp"

namespace apsis::engine {

void DrawList::Clear() {
  vertices_.clear();
  indices_.clear();
  items_.clear();
  open_ = false;
}

void DrawList::Begin(const DrawState& state) {
  if (open_) End();
  DrawItem item;
  item.state = state;
  item.sequence = static_cast<uint32_t>(items_.size());
  item.firstIndex = static_cast<uint32_t>(indices_.size());
  items_.push_back(item);
  itemBase_ = static_cast<uint32_t>(vertices_.size());
  open_ = true;
}

uint32_t DrawList::AddVertex(const Vertex& v) {
  vertices_.push_back(v);
  return static_cast<uint32_t>(vertices_.size()) - 1 - itemBase_;
}

Vertex* DrawList::AddVertices(uint32_t count, uint32_t* firstRelative) {
  const size_t first = vertices_.size();
  vertices_.resize(first + count);
  if (firstRelative) *firstRelative = static_cast<uint32_t>(first) - itemBase_;
  return vertices_.data() + first;
}

void DrawList::AddTriangle(uint32_t a, uint32_t b, uint32_t c) {
  APSIS_ASSERT(open_, "triangles belong to an item started with Begin");
  APSIS_ASSERT(itemBase_ + std::max({a, b, c}) < vertices_.size(), "a triangle names vertices of its own item");
  indices_.push_back(itemBase_ + a);
  indices_.push_back(itemBase_ + b);
  indices_.push_back(itemBase_ + c);
}

void DrawList::AddQuad(const Vertex& v0, const Vertex& v1, const Vertex& v2, const Vertex& v3) {
  APSIS_ASSERT(open_, "quads belong to an item started with Begin");
  const uint32_t base = static_cast<uint32_t>(vertices_.size()) - itemBase_;
  vertices_.push_back(v0);
  vertices_.push_back(v1);
  vertices_.push_back(v2);
  vertices_.push_back(v3);
  AddTriangle(base, base + 2, base + 1);
  AddTriangle(base + 1, base + 2, base + 3);
}

Vertex* DrawList::AddQuadVertices() {
  APSIS_ASSERT(open_, "quads belong to an item started with Begin");
  const size_t first = vertices_.size();
  vertices_.resize(first + 4);
  const uint32_t b = static_cast<uint32_t>(first);
  const size_t at = indices_.size();
  indices_.resize(at + 6);
  uint32_t* i = indices_.data() + at;
  i[0] = b, i[1] = b + 2, i[2] = b + 1, i[3] = b + 1, i[4] = b + 2, i[5] = b + 3;
  return vertices_.data() + first;
}

void DrawList::End() {
  if (!open_) return;
  DrawItem& item = items_.back();
  item.indexCount = static_cast<uint32_t>(indices_.size()) - item.firstIndex;
  if (item.indexCount == 0) items_.pop_back();
  open_ = false;
}

}  // namespace apsis::engine
