#pragma once
// A mesh on a node, drawn with its material; `texture`, when set, takes the place of the
// material's "_MainTex" and `color` tints the vertex colours.
#include <memory>

#include "engine/render/drawable.hpp"
#include "engine/render/mesh.hpp"
#include "engine/render/texture.hpp"

namespace apsis::engine {

class MeshRenderer : public Drawable {
 public:
  std::shared_ptr<Mesh> mesh = std::make_shared<Mesh>();
  std::shared_ptr<Texture> texture;
  Color color;

  void Draw(DrawList& list, const Mat4& toWorld) override;
};

}  // namespace apsis::engine
