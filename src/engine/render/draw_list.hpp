#pragma once
// The geometry of one camera pass: drawables append their triangles in world space, each item with
// its material, texture, sorting layer, order and depth. The renderer sorts the items and draws
// runs that share material and texture with one call. Buffers are kept between frames, so a
// steady scene allocates nothing.
//
// Simple sprites take a leaner way in (AddSprite): their corners go to a stream of their own in
// the compact layout, and a sprite joins the batch of the last item with its layer, order and
// depth when that item is a sprite batch of the same state. Sorting keeps items of one key in
// submission order, so such a batch draws exactly where its sprites would have drawn one by one.
//
// A drawable that covers the whole view opaquely with a gradient (a sky seen from inside) may
// declare it as the list's background instead of adding geometry (SetBackground): the items that
// sort before it are hidden and not drawn, and the camera draws the gradient as its clear, or,
// with post-processing, composites its picture over it in the post pass.
#include <cstdint>
#include <optional>
#include <vector>

#include "engine/render/camera_view.hpp"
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

// The order the renderer draws in: layer and order, then depth (larger z first) and submission.
struct DrawOrder {
  uint64_t primary = 0;
  uint64_t secondary = 0;
  static DrawOrder Of(const DrawState& state, uint32_t sequence);
  bool operator<(const DrawOrder& o) const {
    return primary != o.primary ? primary < o.primary : secondary < o.secondary;
  }
};

// An opaque background over the whole view: its colours at the view's corners, bilinear between
// them (exact for a colour affine in the screen position), in AddQuad's corner order (0 bottom-left,
// 1 bottom-right, 2 top-left, 3 top-right of the picture).
struct DrawBackground {
  Color corners[4];
  DrawOrder at;  // items before this are hidden
};

struct DrawItem {
  DrawState state;
  uint32_t sequence = 0;
  uint32_t firstIndex = 0;  // into indices(); unused by sprite batches
  uint32_t indexCount = 0;  // sprite batches: six per quad
  // A sprite batch: its quads are those of spriteVertices() whose spriteBatches() entry names it.
  bool sprites = false;
};

class DrawList {
 public:
  // What the camera filling this list sees, for drawables that pick a cheaper look when part of them
  // is out of sight; unset for screen-space lists. Clear forgets it.
  std::optional<ViewBounds> view;
  // The camera filling this list, for drawables that need the exact corners of its view; unset with
  // `view`.
  std::optional<CameraView> camera;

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
  // Appends one plain sprite quad with `state` (plain is implied) and returns its four corners to
  // fill, in AddQuad's order (valid until the next append). Closes an open item.
  SpriteVertex* AddSprite(const DrawState& state);
  // Until ClearPlacement, every item and sprite takes this layer and order (the UI's hierarchy
  // order) instead of its own.
  void SetPlacement(int sortingLayer, int order);
  void ClearPlacement() { placed_ = false; }
  // Declares an opaque background covering the whole view at `state`'s layer, order and depth,
  // after the items added so far. Of several, the one drawn last holds (it covers the others).
  void SetBackground(const DrawState& state, const Color (&corners)[4]);
  const std::optional<DrawBackground>& background() const { return background_; }

  const std::vector<Vertex>& vertices() const { return vertices_; }
  const std::vector<uint32_t>& indices() const { return indices_; }
  const std::vector<DrawItem>& items() const { return items_; }
  std::vector<DrawItem>& items() { return items_; }
  const std::vector<SpriteVertex>& spriteVertices() const { return spriteVertices_; }
  // The item of each sprite quad, four vertices apiece.
  const std::vector<uint32_t>& spriteBatches() const { return spriteBatches_; }

 private:
  // The last item of each layer, order and depth, found by hashing: the only item a sprite may join.
  struct LastOfKey {
    uint64_t key = 0;
    uint32_t depthBits = 0;
    uint32_t item = 0;
    uint32_t stamp = 0;
  };
  static constexpr size_t kKeySlots = 64;
  LastOfKey* FindKey(uint64_t key, uint32_t depthBits);
  void ForgetKeys();
  void Place(DrawState& state) const;

  std::vector<Vertex> vertices_;
  std::vector<uint32_t> indices_;
  std::vector<DrawItem> items_;
  std::vector<SpriteVertex> spriteVertices_;
  std::vector<uint32_t> spriteBatches_;
  std::optional<DrawBackground> background_;
  LastOfKey keys_[kKeySlots];
  uint32_t stamp_ = 1;
  uint32_t itemBase_ = 0;
  bool open_ = false;
  bool placed_ = false;
  int placedLayer_ = 0;
  int placedOrder_ = 0;
};

}  // namespace apsis::engine
