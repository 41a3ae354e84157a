#pragma once
// Base of the components that draw: a sorting layer and order, a material (null: the shared
// default), and the geometry they append for a camera. The render system keeps the list of live
// drawables and asks each camera's visible ones (by node layer) to draw.
#include <memory>

#include "engine/component.hpp"
#include "engine/math.hpp"
#include "engine/render/draw_list.hpp"
#include "engine/render/material.hpp"

namespace apsis::engine {

class Drawable : public Component {
 public:
  int sortingLayer = 1;  // index, see sorting_layers.hpp
  int sortingOrder = 0;
  std::shared_ptr<Material> material;

  void SetSortingLayerName(std::string_view name);
  std::string_view sortingLayerName() const;

  // Appends this drawable's triangles; `toWorld` is its node's world transform.
  virtual void Draw(DrawList& list, const Mat4& toWorld) = 0;

  // A circle around what the drawable covers, for skipping it when no camera can see it; false
  // when it has no cheap bounds (it is then always drawn).
  virtual bool WorldBounds(const Affine& /*world*/, Vec3* /*centre*/, float* /*radius*/) const { return false; }

  // Drawables under a UI canvas are drawn by the canvas in screen space, not by cameras.
  bool inCanvas() const { return inCanvas_; }

 protected:
  // Opens a draw item in `list` with this drawable's state.
  void BeginItem(DrawList& list, Texture* texture, float depth, Texture* shade = nullptr, bool plain = false) const;

 private:
  friend class RenderSystem;
  friend class SpriteRenderer;
  int systemIndex_ = -1;
  bool inCanvas_ = false;
  bool sprite_ = false;  // a SpriteRenderer: cameras take its direct path
};

}  // namespace apsis::engine
