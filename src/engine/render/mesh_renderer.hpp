#pragma once
// A mesh on a node, drawn with its material; `texture` and `shade`, when set, take the place of
// the material's "_MainTex" and "_ShadeTex" (so part meshes sharing one material still batch),
// and `color` tints the vertex colours.
#include <memory>

#include "engine/render/drawable.hpp"
#include "engine/render/mesh.hpp"
#include "engine/render/texture.hpp"

namespace apsis::engine {

class MeshRenderer : public Drawable {
 public:
  std::shared_ptr<Mesh> mesh = std::make_shared<Mesh>();
  std::shared_ptr<Texture> texture;
  std::shared_ptr<Texture> shade;
  Color color;

  void Draw(DrawList& list, const Mat4& toWorld) override;
};

}  // namespace apsis::engine
