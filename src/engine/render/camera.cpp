/*
 * Keeps one list of the enabled cameras and turns a camera's fields and node transform into a
 * CameraView, which does the maths. OnEnable and OnDisable maintain the list that Main searches;
 * the point conversions each take a fresh snapshot through View. Render hands the drawing to the
 * engine's RenderSystem.
 */
#include "engine/render/camera.hpp"

#include <algorithm>
#include <vector>

#include "engine/engine.hpp"
#include "engine/node.hpp"
#include "engine/render/render_system.hpp"
#include "engine/render/screen.hpp"

namespace apsis::engine {

namespace {
std::vector<Camera*>& Live() {
  static std::vector<Camera*> cameras;
  return cameras;
}
}  // namespace

// Cameras of other engines are skipped, and with no current engine none can match, so the result
// is null. If several are marked main, the earliest enabled wins.
Camera* Camera::Main() {
  Camera* first = nullptr;
  Engine* current = Engine::CurrentOrNull();
  for (Camera* c : Live()) {
    if (!c->node() || &c->node()->engine() != current) continue;
    if (c->isMain) return c;
    if (!first) first = c;
  }
  return first;
}

void Camera::OnEnable() { Live().push_back(this); }

void Camera::OnDisable() {
  auto& live = Live();
  live.erase(std::remove(live.begin(), live.end(), this), live.end());
}

int Camera::pixelWidth() const { return targetTexture ? targetTexture->width() : Screen::width(); }
int Camera::pixelHeight() const { return targetTexture ? targetTexture->height() : Screen::height(); }

CameraView Camera::View() const {
  CameraView v;
  // Without a node the snapshot keeps CameraView's default position (0, 0, -10) and no turn.
  if (node()) {
    v.position = node()->worldPosition();
    v.rotation = node()->worldRotation();
  }
  v.orthographic = orthographic;
  v.fieldOfView = fieldOfView;
  v.orthographicSize = orthographicSize;
  v.nearClip = nearClip;
  v.farClip = farClip;
  v.pixelWidth = pixelWidth();
  v.pixelHeight = pixelHeight();
  return v;
}

Vec3 Camera::ScreenToWorldPoint(Vec3 screen) const { return View().ScreenToWorld(screen); }
Vec3 Camera::WorldToScreenPoint(Vec3 world) const { return View().WorldToScreen(world); }

void Camera::Render() {
  if (!node()) return;
  if (RenderSystem* system = node()->engine().GetSystem<RenderSystem>()) system->RenderCamera(*this, targetTexture.get());
}

}  // namespace apsis::engine
