#pragma once
// The game window with its OpenGL 3.3 core context. Under SDL's "offscreen" video driver the same
// window gives a real context through EGL with no display, which is how tests and screenshots draw.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/render/window_placement.hpp"

struct SDL_Window;

namespace apsis::engine {

struct WindowOptions {
  std::string title = "Apsis";
  int width = 540;
  int height = 960;
  bool hidden = false;
  bool resizable = true;
  bool vsync = true;
  // Draw without a display (SDL's offscreen driver, EGL) unless SDL_VIDEODRIVER names a driver.
  // Only the first window of a run chooses the driver.
  bool offscreen = false;
  // Top-left corner in screen points; centred when not given.
  std::optional<int> x, y;
  bool fullscreen = false;
};

class Window {
 public:
  // Null (with a logged reason) when no window or GL 3.3 context can be made.
  static std::unique_ptr<Window> Open(const WindowOptions& options);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // Size in pixels (differs from the size in screen points on high-DPI displays).
  int PixelWidth() const;
  int PixelHeight() const;
  // Pixels per screen point, for converting mouse positions.
  float PixelScaleX() const;
  float PixelScaleY() const;
  void Present();
  void SetTitle(const std::string& title);

  // Desktop fullscreen on and off (F11). The windowed place is kept while fullscreen.
  void ToggleFullscreen();
  bool fullscreen() const;
  // Where the window stands when not fullscreen, in screen points.
  WindowRect WindowedRect() const;
  // The usable area of every display (without task bars), the primary first; needs video, which
  // it starts. Empty when there is none.
  static std::vector<WindowRect> UsableDisplays();
  SDL_Window* sdl() const { return window_; }

  // The window the game draws to, if one is open.
  static Window* Main() { return main_; }

 private:
  Window() = default;
  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;
  WindowRect windowed_;  // the place before going fullscreen
  static inline Window* main_ = nullptr;
};

// Keeps the screen from sleeping while the game runs.
void SetKeepAwake(bool keepAwake);

}  // namespace apsis::engine
