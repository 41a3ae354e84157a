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
// the stars behind it are not drawn at all. Elsewhere inside one fan triangle it draws as bands of
// vertex colours over the view, one per texel interval, with no texture read.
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
  // What the cloudless sky looks like over what `list.camera` sees, `grow` pixels beyond each edge,
  // when the view lies inside one fan triangle (a pixel from its edges) and so the gradient
  // coordinate is affine over it. False otherwise, without a camera, or across more than
  // kMaxBands texel intervals.
  static constexpr int kMaxBands = 32;
  struct SkyView {
    engine::Vec3 at[4];  // the corners, in AddQuad's order
    double g[4];         // the gradient coordinate there, before its clamp
    int first = 0, last = 0;  // the texel intervals it spans (see SkyColour)
    double scale[4];          // vertex colour times tint
    bool opaque = false;      // over all of them
  };
  bool SeeSky(const engine::DrawList& list, const engine::Mat4& toWorld, float grow, SkyView* out) const;
  // The sky's colour at g in texel interval k (between the centres of texels k and k + 1; -1 and
  // width - 1 are the constant ends), as the GPU reads it.
  engine::Color SkyColour(const SkyView& view, double g, int interval) const;

 private:
  std::shared_ptr<engine::Material> flat_;  // vertex colours: the sky as one quad where it is clear
};

}  // namespace apsis
