/*
 * Opens an SDL window with an OpenGL context and tracks its size, fullscreen state and place on
 * the desktop. Open follows the order SDL needs (driver hint, video subsystem, GL attributes,
 * window, context) and builds the Window once both handles exist. The window opened last is the
 * main one until it is destroyed. windowed_ holds the place to return to, because SDL reports the
 * fullscreen geometry while fullscreen is on.
 */
#include "engine/render/window.hpp"

#include <SDL2/SDL.h>
#include <epoxy/gl.h>

#include <string_view>

#include "engine/log.hpp"
#include "engine/render/internal/graphics.hpp"
#include "engine/resident_libraries.hpp"

namespace apsis::engine {

std::unique_ptr<Window> Window::Open(const WindowOptions& options) {
  // SDL picks its driver when the video subsystem starts, so the hint must come first; a set
  // SDL_VIDEODRIVER leaves the choice to the environment.
  if (options.offscreen && !SDL_getenv("SDL_VIDEODRIVER")) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
  if (!(SDL_WasInit(SDL_INIT_VIDEO) & SDL_INIT_VIDEO) && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    LogInfo("No video: {}", SDL_GetError());
    return nullptr;
  }
  // SDL can make up mouse events from touches and the reverse; with both off, one tap does not
  // arrive twice.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  // Android's back button reaches the game as a key instead of closing the app at once.
  SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
  // APSIS_GL=gles3 asks for the OpenGL ES 3.0 context phones and browsers (WebGL2) give, so the
  // renderer can be run on it on the desktop too.
  const char* api = SDL_getenv("APSIS_GL");
  const bool embedded = api && std::string_view(api) == "gles3";
  if (api && !embedded && std::string_view(api) != "gl33") LogInfo("APSIS_GL={} is unknown: gl33 or gles3; using gl33", api);
  // SDL reads these attributes while creating the window and context, so they are set before both.
  // Sizes of 0 ask for no depth or stencil buffer in the window's framebuffer.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, embedded ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, embedded ? 0 : 3);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
  if (options.hidden) flags |= SDL_WINDOW_HIDDEN;
  if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;
  if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  SDL_Window* sdlWindow = SDL_CreateWindow(options.title.c_str(), options.x.value_or(SDL_WINDOWPOS_CENTERED),
                                           options.y.value_or(SDL_WINDOWPOS_CENTERED), options.width,
                                           options.height, flags);
  if (!sdlWindow) {
    LogInfo("No window: {}", SDL_GetError());
    return nullptr;
  }
  SDL_GLContext context = SDL_GL_CreateContext(sdlWindow);
  if (!context) {
    LogInfo("No {} context: {}", embedded ? "OpenGL ES 3.0" : "OpenGL 3.3", SDL_GetError());
    SDL_DestroyWindow(sdlWindow);
    return nullptr;
  }
  KeepLoadedLibrariesResident();  // the GL driver is loaded now
  SDL_GL_SetSwapInterval(options.vsync ? 1 : 0);
  SDL_StopTextInput();  // typed text is only collected while a name field asks for it
  std::unique_ptr<Window> window(new Window());
  window->window_ = sdlWindow;
  window->context_ = context;
  Graphics::ContextCreated(embedded);
  LogInfo("OpenGL {} on {} ({} video)", reinterpret_cast<const char*>(glGetString(GL_VERSION)),
          reinterpret_cast<const char*>(glGetString(GL_RENDERER)), SDL_GetCurrentVideoDriver());
  // A window that starts fullscreen has no windowed place to query, so the requested one is
  // stored, with 0 for a missing coordinate; otherwise the real place, after centring, replaces
  // it.
  window->windowed_ = {options.x.value_or(0), options.y.value_or(0), options.width, options.height};
  if (!options.fullscreen) window->windowed_ = window->WindowedRect();
  main_ = window.get();
  return window;
}

// Graphics is told while the context still exists, and the context goes before its window. main_
// is cleared only when it points here, so destroying an older window leaves a newer main one in
// place.
Window::~Window() {
  if (main_ == this) main_ = nullptr;
  Graphics::ContextDestroyed();
  if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
  if (window_) SDL_DestroyWindow(window_);
}

int Window::PixelWidth() const {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(window_, &w, &h);
  return w;
}

int Window::PixelHeight() const {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(window_, &w, &h);
  return h;
}

// Drawable pixels over window points: 1080 pixels across a 540-point window give 2.0. A width of 0
// gives 1.0 instead of a division by zero.
float Window::PixelScaleX() const {
  int w = 0, h = 0;
  SDL_GetWindowSize(window_, &w, &h);
  return w > 0 ? static_cast<float>(PixelWidth()) / static_cast<float>(w) : 1.0f;
}

float Window::PixelScaleY() const {
  int w = 0, h = 0;
  SDL_GetWindowSize(window_, &w, &h);
  return h > 0 ? static_cast<float>(PixelHeight()) / static_cast<float>(h) : 1.0f;
}

void Window::Present() { SDL_GL_SwapWindow(window_); }

void Window::SetTitle(const std::string& title) { SDL_SetWindowTitle(window_, title.c_str()); }

bool Window::fullscreen() const { return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0; }

WindowRect Window::WindowedRect() const {
  if (fullscreen()) return windowed_;
  WindowRect r;
  SDL_GetWindowPosition(window_, &r.x, &r.y);
  SDL_GetWindowSize(window_, &r.w, &r.h);
  return r;
}

void Window::ToggleFullscreen() {
  const bool on = !fullscreen();
  // Must be read before the switch: once fullscreen is on, WindowedRect returns windowed_ itself.
  if (on) windowed_ = WindowedRect();
  if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
    LogInfo("Fullscreen could not be switched: {}", SDL_GetError());
    return;
  }
  if (!on) {
    SDL_SetWindowSize(window_, windowed_.w, windowed_.h);
    SDL_SetWindowPosition(window_, windowed_.x, windowed_.y);
  }
  LogInfo("Fullscreen {}", on ? "on" : "off");
}

std::vector<WindowRect> Window::UsableDisplays() {
  std::vector<WindowRect> displays;
  if (!(SDL_WasInit(SDL_INIT_VIDEO) & SDL_INIT_VIDEO) && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return displays;
  for (int i = 0; i < SDL_GetNumVideoDisplays(); ++i) {
    SDL_Rect r;
    // Falls back to the display's full bounds when the usable ones are not known; a display that
    // reports neither is skipped.
    if (SDL_GetDisplayUsableBounds(i, &r) == 0 || SDL_GetDisplayBounds(i, &r) == 0) displays.push_back({r.x, r.y, r.w, r.h});
  }
  return displays;
}

void SetKeepAwake(bool keepAwake) {
  if (keepAwake)
    SDL_DisableScreenSaver();
  else
    SDL_EnableScreenSaver();
}

}  // namespace apsis::engine
