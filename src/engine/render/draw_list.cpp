/*
 * Collects a pass's geometry as items and computes the keys they sort by. General geometry goes
 * through Begin, the vertex and triangle calls, and End, which fixes the index count; one item at
 * most is open, and Begin, AddSprite and SetBackground close it first. Sprites instead join an
 * earlier batch found through a small hash table. Both paths number items by their place in
 * items_, which breaks ties in DrawOrder.
 */
#include "engine/render/draw_list.hpp"

#include <algorithm>
#include <cstring>

#include "engine/assertion.hpp"

namespace apsis::engine {

namespace {
uint64_t KeyOf(const DrawState& s) {
  return (static_cast<uint64_t>(static_cast<uint32_t>(s.sortingLayer)) << 32) | static_cast<uint32_t>(s.order);
}
uint32_t DepthBits(float depth) {
  uint32_t bits;
  std::memcpy(&bits, &depth, sizeof bits);
  return bits;
}
// Depth is compared by its bits, as in the key table, so 0 and -0 count as different.
bool SameState(const DrawState& a, const DrawState& b) {
  return a.material == b.material && a.texture == b.texture && a.shade == b.shade &&
         a.sortingLayer == b.sortingLayer && a.order == b.order && DepthBits(a.depth) == DepthBits(b.depth) &&
         a.plain == b.plain;
}
}  // namespace

DrawOrder DrawOrder::Of(const DrawState& st, uint32_t sequence) {
  // Packed keys sort faster than comparing fields.
  const int64_t order = std::clamp<int64_t>(static_cast<int64_t>(st.order) + (1ll << 31), 0, 0xffffffffll);
  // The offsets let negative values sort as unsigned: layer 1, order 0 packs 129 above 0x80000000.
  // Layers below -128 all land on 0.
  const uint64_t layer = static_cast<uint64_t>(std::clamp(st.sortingLayer + 128, 0, 0xffff));
  const uint32_t bits = DepthBits(st.depth);
  // Raw float bits fall as negative numbers rise, so those are flipped, and the rest get the top
  // bit to sort above them. The inversion below then puts farther first: depth 2 gives 0x3fffffff,
  // ahead of depth 1 with 0x407fffff.
  const uint32_t ascending = (bits & 0x80000000u) ? ~bits : (bits | 0x80000000u);
  return {(layer << 32) | static_cast<uint64_t>(order), (static_cast<uint64_t>(~ascending) << 32) | sequence};
}

void DrawList::Clear() {
  view.reset();
  camera.reset();
  background_.reset();
  vertices_.clear();
  indices_.clear();
  items_.clear();
  spriteVertices_.clear();
  spriteBatches_.clear();
  ForgetKeys();
  open_ = false;
  placed_ = false;
}

// A slot counts only while its stamp equals stamp_, so raising stamp_ empties the table without
// touching it. Zero is skipped because unused slots carry it.
void DrawList::ForgetKeys() {
  if (++stamp_ == 0) {  // wrapped: forget every slot for real
    for (LastOfKey& k : keys_) k = {};
    stamp_ = 1;
  }
}

void DrawList::SetPlacement(int sortingLayer, int order) {
  placed_ = true;
  placedLayer_ = sortingLayer;
  placedOrder_ = order;
}

void DrawList::Place(DrawState& state) const {
  if (!placed_) return;
  state.sortingLayer = placedLayer_;
  state.order = placedOrder_;
}

void DrawList::SetBackground(const DrawState& given, const Color (&corners)[4]) {
  if (open_) End();
  DrawState state = given;
  Place(state);
  // Items added so far have lower numbers, so those of equal layer, order and depth are hidden;
  // the next item gets this same number and is not. The size is read after End, which may drop an
  // empty item.
  const DrawOrder at = DrawOrder::Of(state, static_cast<uint32_t>(items_.size()));
  if (background_ && at < background_->at) return;
  // A later sprite must not join a batch from before the background, which it hides.
  ForgetKeys();
  background_ = DrawBackground{};
  std::copy(std::begin(corners), std::end(corners), background_->corners);
  background_->at = at;
}

DrawList::LastOfKey* DrawList::FindKey(uint64_t key, uint32_t depthBits) {
  uint64_t h = (key ^ (static_cast<uint64_t>(depthBits) << 17)) * 0x9e3779b97f4a7c15ull;
  const size_t home = static_cast<size_t>(h >> 58);  // top 6 bits: one of the 64 slots
  for (size_t probe = 0; probe < 8; ++probe) {
    LastOfKey& slot = keys_[(home + probe) % kKeySlots];
    // Slots are freed only all together, so the first free one proves the key is absent. Callers
    // must check the stamp to tell a free slot from a match.
    if (slot.stamp != stamp_ || (slot.key == key && slot.depthBits == depthBits)) return &slot;
  }
  // Crowded by many keys: forgetting them all only costs batching, never order.
  ForgetKeys();
  return &keys_[home];
}

void DrawList::Begin(const DrawState& given) {
  if (open_) End();
  DrawItem item;
  item.state = given;
  Place(item.state);
  item.sequence = static_cast<uint32_t>(items_.size());
  item.firstIndex = static_cast<uint32_t>(indices_.size());
  // Later sprites of this key must not join a batch from before this item.
  const uint32_t depthBits = DepthBits(item.state.depth);
  const uint64_t key = KeyOf(item.state);
  *FindKey(key, depthBits) = {key, depthBits, item.sequence, stamp_};
  items_.push_back(item);
  itemBase_ = static_cast<uint32_t>(vertices_.size());
  open_ = true;
}

SpriteVertex* DrawList::AddSprite(const DrawState& given) {
  if (open_) End();
  DrawState state = given;
  state.plain = true;
  Place(state);
  const uint32_t depthBits = DepthBits(state.depth);
  const uint64_t key = KeyOf(state);
  LastOfKey* slot = FindKey(key, depthBits);
  uint32_t item = slot->item;
  // End may have removed the empty item a slot names, leaving an index past the end or one since
  // reused, hence the bounds and state checks.
  if (slot->stamp == stamp_ && item < items_.size() && items_[item].sprites && SameState(items_[item].state, state)) {
    items_[item].indexCount += 6;
  } else {
    item = static_cast<uint32_t>(items_.size());
    DrawItem batch;
    batch.state = state;
    batch.sequence = item;
    batch.indexCount = 6;
    batch.sprites = true;
    items_.push_back(batch);
    *slot = {key, depthBits, item, stamp_};
  }
  // Batches can interleave, so each quad records its own: in an empty list, sprites on layers 1,
  // 2, 1 that otherwise match record 0, 1, 0, and item 0 ends with twelve indices.
  spriteBatches_.push_back(item);
  const size_t first = spriteVertices_.size();
  spriteVertices_.resize(first + 4);
  return spriteVertices_.data() + first;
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
  // Both triangles run clockwise with y up and share the edge between corners 1 and 2.
  AddTriangle(base, base + 2, base + 1);
  AddTriangle(base + 1, base + 2, base + 3);
}

Vertex* DrawList::AddQuadVertices() {
  APSIS_ASSERT(open_, "quads belong to an item started with Begin");
  const size_t first = vertices_.size();
  vertices_.resize(first + 4);
  // These indices bypass AddTriangle, so they are absolute, not relative to itemBase_.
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
  // An item without triangles is dropped and its number goes to the next one; any vertices it
  // added stay in the buffer, unused.
  if (item.indexCount == 0) items_.pop_back();
  open_ = false;
}

}  // namespace apsis::engine
