#pragma once
// Rendering in the frame loop: every frame, each live camera (in depth order) draws the drawables
// of its layers, then the UI canvases draw on top in screen space, and the window is presented.
// Without a GPU (headless) the system still tracks drawables and lays out the UI, and draws nothing.
// Add it to the engine before building scenes, so it sees every drawable become live.
#include <memory>
#include <vector>

#include "engine/render/draw_list.hpp"
#include "engine/render/image.hpp"
#include "engine/render/internal/renderer.hpp"
#include "engine/system.hpp"
#include "engine/ui/canvas_batching.hpp"

namespace apsis::engine {

class Camera;
class Drawable;
class Canvas;
class RenderTarget;
class Window;

class RenderSystem : public EngineSystem {
 public:
  // window may be null: headless, or drawing only into render targets.
  explicit RenderSystem(Window* window);
  ~RenderSystem() override;

  void BeginFrame(Engine& engine) override;
  void Render(Engine& engine) override;
  void OnComponentEnabled(Component& component) override;
  void OnComponentDisabled(Component& component) override;
  void OnComponentDestroyed(Component& component) override;
  void OnNodeParentChanged(Node& node) override;

  // Draws one camera now into `target` (null: the window).
  void RenderCamera(Camera& camera, RenderTarget* target);
  // What the cameras (and, with ui, the canvases) show, as a width x height RGB picture.
  Image Capture(Engine& engine, int width, int height, bool ui = true);
  // What one camera sees, as a width x height RGB picture (its post-processing included).
  Image CaptureCamera(Camera& camera, int width, int height);

  // Draw calls of the last frame.
  uint32_t drawCalls() const { return drawCalls_; }
  Renderer& renderer() { return renderer_; }
  bool presentWindow = true;
  // Off: no layout and no drawing at all, for runs that nobody watches and that take no touches
  // (headless flights); the system still tracks what is drawable.
  bool active = true;
  // Canvases draw elements that share no pixel in whatever order needs the fewest calls
  // (CanvasBatcher); off, every element draws in hierarchy order.
  bool batchCanvases = true;

 private:
  void DrawAll(Engine& engine, int width, int height, RenderTarget* target, bool ui);
  void DrawCanvases(int width, int height);
  void RefreshCanvasFlag(Node& node);

  Window* window_;
  Renderer renderer_;
  DrawList list_;
  CanvasBatcher canvasBatcher_;
  std::vector<Drawable*> drawables_;
  std::vector<Camera*> cameras_;
  std::vector<Canvas*> canvases_;
  std::shared_ptr<RenderTarget> postTarget_;
  uint32_t drawCalls_ = 0;
};

}  // namespace apsis::engine
