#pragma once
// A hidden 64 x 64 window whose OpenGL context lets a test binary draw offscreen and read the
// picture back (null where no context can be made: such tests skip their pictures).
#include <memory>

#include "engine/render/window.hpp"

namespace apsis::testing {

inline std::unique_ptr<engine::Window> OpenHiddenGlWindow() {
  engine::WindowOptions options;
  options.hidden = true;
  options.width = 64;
  options.height = 64;
  options.vsync = false;
  return engine::Window::Open(options);
}

}  // namespace apsis::testing
