#include "engine/render/render_system.hpp"

#include <algorithm>
#include <cmath>

#include "engine/engine.hpp"
#include "engine/layers.hpp"
#include "engine/node.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/drawable.hpp"
#include "engine/render/internal/graphics.hpp"
#include "engine/render/render_target.hpp"
#include "engine/render/screen.hpp"
#include "engine/render/sprite_renderer.hpp"
#include "engine/render/window.hpp"
#include "engine/ui/canvas.hpp"

namespace apsis::engine {

namespace {
bool UnderCanvas(const Node& node) {
  for (const Node* n = &node; n; n = n->parent())
    if (n->GetComponent<Canvas>()) return true;
  return false;
}

// Pixels with y up from the bottom left to normalised device coordinates.
Mat4 PixelProjection(int width, int height) {
  Mat4 m;
  m.At(0, 0) = 2.0f / static_cast<float>(width);
  m.At(1, 1) = 2.0f / static_cast<float>(height);
  m.At(2, 2) = 0;
  m.At(0, 3) = -1;
  m.At(1, 3) = -1;
  return m;
}
}  // namespace

RenderSystem::RenderSystem(Window* window) : window_(window) {
  drawables_.reserve(1024);
  if (window_) Screen::SetSize(window_->PixelWidth(), window_->PixelHeight());
}

RenderSystem::~RenderSystem() {
  for (Drawable* d : drawables_) d->systemIndex_ = -1;
}

void RenderSystem::OnComponentEnabled(Component& component) {
  if (auto* d = dynamic_cast<Drawable*>(&component)) {
    if (d->systemIndex_ >= 0) return;
    d->systemIndex_ = static_cast<int>(drawables_.size());
    d->inCanvas_ = d->node() && UnderCanvas(*d->node());
    drawables_.push_back(d);
  } else if (auto* c = dynamic_cast<Camera*>(&component)) {
    if (std::find(cameras_.begin(), cameras_.end(), c) == cameras_.end()) cameras_.push_back(c);
  } else if (auto* canvas = dynamic_cast<Canvas*>(&component)) {
    if (std::find(canvases_.begin(), canvases_.end(), canvas) == canvases_.end()) canvases_.push_back(canvas);
    if (canvas->node()) RefreshCanvasFlag(*canvas->node());
  }
}

void RenderSystem::OnComponentDisabled(Component& component) {
  if (auto* d = dynamic_cast<Drawable*>(&component)) {
    const int i = d->systemIndex_;
    if (i < 0 || i >= static_cast<int>(drawables_.size()) || drawables_[i] != d) return;
    drawables_[i] = drawables_.back();
    drawables_[i]->systemIndex_ = i;
    drawables_.pop_back();
    d->systemIndex_ = -1;
  } else if (auto* c = dynamic_cast<Camera*>(&component)) {
    cameras_.erase(std::remove(cameras_.begin(), cameras_.end(), c), cameras_.end());
  } else if (auto* canvas = dynamic_cast<Canvas*>(&component)) {
    canvases_.erase(std::remove(canvases_.begin(), canvases_.end(), canvas), canvases_.end());
  }
}

void RenderSystem::OnComponentDestroyed(Component& component) { OnComponentDisabled(component); }

void RenderSystem::OnNodeParentChanged(Node& node) { RefreshCanvasFlag(node); }

void RenderSystem::RefreshCanvasFlag(Node& node) {
  std::vector<Drawable*> found;
  node.GetComponentsInChildren(found, true);
  for (Drawable* d : found) d->inCanvas_ = d->node() && UnderCanvas(*d->node());
}

void RenderSystem::BeginFrame(Engine&) {
  if (!active) return;
  if (window_) Screen::SetSize(window_->PixelWidth(), window_->PixelHeight());
  // UI hit tests during the frame see this frame's layout, also before the first draw.
  for (Canvas* canvas : canvases_) canvas->Layout(Screen::width(), Screen::height());
}

void RenderSystem::RenderCamera(Camera& camera, RenderTarget* target) {
  if (!Graphics::HasGpu()) return;
  const int width = target ? target->width() : Screen::width();
  const int height = target ? target->height() : Screen::height();
  CameraView view = camera.View();
  view.pixelWidth = width;
  view.pixelHeight = height;

  // Drawables with bounds are skipped when their box misses what the camera sees at their depth.
  const ViewBounds bounds = view.Bounds();
  list_.Clear();
  list_.view = bounds;
  list_.camera = view;
  for (Drawable* d : drawables_) {
    if (d->inCanvas_ || !d->node()) continue;
    if (!(camera.cullingMask & layers::Mask(d->node()->layer()))) continue;
    const Affine& world = d->node()->worldMatrix();
    if (d->sprite_) {
      static_cast<SpriteRenderer*>(d)->DrawInView(list_, world, bounds);
      continue;
    }
    Vec3 centre;
    float radius;
    if (d->WorldBounds(world, &centre, &radius) && !bounds.Overlaps(centre.x, centre.y, radius, radius, centre.z))
      continue;
    d->Draw(list_, Mat4::FromAffine(world));
  }

  // A post-processing camera draws into an intermediate picture first.
  RenderTarget* into = target;
  if (camera.postProcess) {
    if (!postTarget_ || postTarget_->width() != width || postTarget_->height() != height)
      postTarget_ = RenderTarget::Create(width, height);
    into = postTarget_.get();
  }
  if (into)
    into->Bind();
  else
    BindScreen(width, height);
  // An opaque background takes the place of the clear. Under post-processing the picture starts
  // transparent and the post pass lays it over the background: a premultiplied picture (as alpha
  // blending onto transparent black leaves) over the gradient is what drawing onto it gives.
  const DrawBackground* background = list_.background() ? &*list_.background() : nullptr;
  if (background && into == postTarget_.get())
    renderer_.Clear({0, 0, 0, 0});
  else if (background) {
    renderer_.FillBackground(*background);
    drawCalls_ += renderer_.lastDrawCalls();
  } else if (camera.clearFlags == CameraClear::Color || into == postTarget_.get())
    renderer_.Clear(camera.backgroundColor);
  renderer_.Draw(list_, view.ViewProjection());
  drawCalls_ += renderer_.lastDrawCalls();
  if (camera.postProcess) {
    if (target)
      target->Bind();
    else
      BindScreen(width, height);
    // A clearing camera's picture replaces what was there, as its clear would have; so does one
    // over an opaque background.
    renderer_.Blit(postTarget_->texture().get(), camera.postProcess.get(),
                   camera.clearFlags == CameraClear::Color || background, background);
    drawCalls_ += renderer_.lastDrawCalls();
  }
}

void RenderSystem::DrawCanvases(int width, int height) {
  for (size_t i = 1; i < canvases_.size(); ++i)
    for (size_t k = i; k > 0 && canvases_[k]->sortingOrder < canvases_[k - 1]->sortingOrder; --k)
      std::swap(canvases_[k], canvases_[k - 1]);
  for (Canvas* canvas : canvases_) canvas->Layout(width, height);
  if (!Graphics::HasGpu()) return;
  list_.Clear();
  int order = 0;
  // Hierarchy order is drawing order: parents under children, earlier siblings under later ones.
  auto walk = [&](auto&& self, Node& node) -> void {
    if (!node.activeInHierarchy()) return;
    for (const auto& c : node.components()) {
      auto* d = dynamic_cast<Drawable*>(c.get());
      if (!d || d->systemIndex_ < 0) continue;
      list_.SetPlacement(0, order++);
      d->Draw(list_, Mat4::FromAffine(node.worldMatrix()));
    }
    for (size_t i = 0; i < node.childCount(); ++i) self(self, *node.child(i));
  };
  for (Canvas* canvas : canvases_) {
    if (canvas->node()) walk(walk, *canvas->node());
  }
  list_.ClearPlacement();
  if (batchCanvases) canvasBatcher_.Batch(list_);
  renderer_.pass = "ui";
  renderer_.Draw(list_, PixelProjection(width, height));
  renderer_.pass = {};
  drawCalls_ += renderer_.lastDrawCalls();
}

void RenderSystem::DrawAll(Engine&, int width, int height, RenderTarget* target, bool ui) {
  drawCalls_ = 0;
  // Insertion sort: stable, and unlike std::stable_sort it never allocates.
  for (size_t i = 1; i < cameras_.size(); ++i)
    for (size_t k = i; k > 0 && cameras_[k]->depth < cameras_[k - 1]->depth; --k) std::swap(cameras_[k], cameras_[k - 1]);
  // Black under everything, unless the first camera covers the picture with its own clear.
  const Camera* first = nullptr;
  for (Camera* camera : cameras_)
    if (!camera->targetTexture) {
      first = camera;
      break;
    }
  if (Graphics::HasGpu() && !(first && first->clearFlags == CameraClear::Color)) {
    if (target)
      target->Bind();
    else
      BindScreen(width, height);
    renderer_.Clear({0, 0, 0, 1});
  }
  for (Camera* camera : cameras_) {
    if (camera->targetTexture) continue;  // off-screen cameras draw when asked (Camera::Render)
    RenderCamera(*camera, target);
  }
  if (ui) {
    if (Graphics::HasGpu()) {
      if (target)
        target->Bind();
      else
        BindScreen(width, height);
    }
    DrawCanvases(width, height);
  }
}

void RenderSystem::Render(Engine& engine) {
  if (!active) return;
  DrawAll(engine, Screen::width(), Screen::height(), nullptr, true);
  if (window_ && Graphics::HasGpu() && presentWindow) window_->Present();  // the loop paces the frames
}

Image RenderSystem::CaptureCamera(Camera& camera, int width, int height) {
  auto target = RenderTarget::Create(width, height);
  RenderCamera(camera, target.get());
  return target->ReadPixels(3);
}

Image RenderSystem::Capture(Engine& engine, int width, int height, bool ui) {
  const int savedW = Screen::width(), savedH = Screen::height();
  Screen::SetSize(width, height);  // cameras and canvases see the picture's size
  auto target = RenderTarget::Create(width, height);
  DrawAll(engine, width, height, target.get(), ui);
  Image image = target->ReadPixels(3);
  Screen::SetSize(savedW, savedH);
  return image;
}

}  // namespace apsis::engine
