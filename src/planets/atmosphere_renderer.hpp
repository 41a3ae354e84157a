#pragma once
// A body's atmosphere disc: a fan round its centre (vertex 0) to rim vertices 1 and on. The full material reads the cloud picture at every pixel, which is a
// third of the sky's cost on a software rasterizer; while the camera filling the list can see no
// part of the cloud band, the disc draws with the cloudless material instead, whose picture is the
// same there.
#include <memory>
#include <optional>

#include "engine/render/mesh_renderer.hpp"

namespace apsis {

class AtmosphereRenderer final : public engine::MeshRenderer {
 public:
  std::shared_ptr<engine::Material> withClouds;
  std::shared_ptr<engine::Material> withoutClouds;
  // The band's inner and outer edge in the disc's radial set (0 at the centre, 1 at the rim);
  // no band when low > high.
  float cloudLow = 0, cloudHigh = -1;

  void Draw(engine::DrawList& list, const engine::Mat4& toWorld) override;
  // Whether a pixel of the band may show in `view` (none: it always may).
  bool CloudsMayShow(const std::optional<engine::ViewBounds>& view, const engine::Mat4& toWorld) const;
};

}  // namespace apsis
