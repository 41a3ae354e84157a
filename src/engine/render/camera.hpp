#pragma once
// A camera on a node: looks along +z from the node's world position, turned by the node's rotation
// about z. Draws the drawables whose node layer is in cullingMask, into the window or into its
// target texture, then through its post-processing material when one is set. Screen positions are
// pixels with y up from the bottom left of what the camera draws to.
#include <memory>

#include "engine/component.hpp"
#include "engine/render/camera_view.hpp"
#include "engine/render/material.hpp"
#include "engine/render/render_target.hpp"

namespace apsis::engine {

enum class CameraClear { Color = 0, Nothing = 1 };

class Camera : public Component {
 public:
  float fieldOfView = 60;  // vertical, degrees
  bool orthographic = false;
  float orthographicSize = 5;
  float nearClip = 0.3f;
  float farClip = 1000;
  unsigned cullingMask = ~0u;
  float depth = 0;  // cameras draw in increasing depth
  CameraClear clearFlags = CameraClear::Color;
  Color backgroundColor{0, 0, 0, 1};
  bool isMain = false;
  std::shared_ptr<RenderTarget> targetTexture;
  std::shared_ptr<Material> postProcess;

  // The camera marked main, else the first enabled one; null when none is live.
  static Camera* Main();

  int pixelWidth() const;
  int pixelHeight() const;
  CameraView View() const;
  // screen = (x, y pixels, depth in front of the camera).
  Vec3 ScreenToWorldPoint(Vec3 screen) const;
  // Gives (x, y pixels, depth).
  Vec3 WorldToScreenPoint(Vec3 world) const;

  // Draws once now into targetTexture (off-screen cameras such as preview pictures).
  void Render();

  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace apsis::engine
