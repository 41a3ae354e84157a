#pragma once
// A body's atmosphere disc: a fan round its centre (vertex 0) to rim vertices 1 and on. The full
// material reads the cloud picture at every pixel, which is a third of the sky's cost on a software
// rasterizer; while the camera filling the list can see no part of the cloud band, the disc draws
// with the cloudless material instead, whose picture is the same there.
//
// Seen from inside, the cloudless sky is often opaque over the whole view and, within one fan
// triangle and one texel interval of the gradient, an affine function of the screen position. The
// disc then declares the list's background from its colours at the view's corners instead of
// adding its triangles: the camera draws it as its clear (or composites it in the post pass), and
// the stars behind it are not drawn at all.
#include <memory>
#include <optional>

#include "engine/render/image.hpp"
#include "engine/render/mesh_renderer.hpp"

namespace apsis {

class AtmosphereRenderer final : public engine::MeshRenderer {
 public:
  std::shared_ptr<engine::Material> withClouds;
  std::shared_ptr<engine::Material> withoutClouds;
  // The pixels of the cloudless material's "_GradientTex" (RGBA, one row), for the background;
  // without them the disc always draws its mesh.
  std::shared_ptr<const engine::Image> gradient;
  // The band's inner and outer edge in the disc's radial set (0 at the centre, 1 at the rim);
  // no band when low > high.
  float cloudLow = 0, cloudHigh = -1;

  void Draw(engine::DrawList& list, const engine::Mat4& toWorld) override;
  // Whether a pixel of the band may show in `view` (none: it always may).
  bool CloudsMayShow(const std::optional<engine::ViewBounds>& view, const engine::Mat4& toWorld) const;
  // The cloudless sky's colours at the corners of what `list.camera` sees (AddQuad's order), when
  // it is opaque there and exactly their bilinear blend in between: the whole view inside one fan
  // triangle, one texel interval of the gradient. False otherwise, or without a camera.
  bool BackgroundCorners(const engine::DrawList& list, const engine::Mat4& toWorld,
                         engine::Color (&corners)[4]) const;
};

}  // namespace apsis
