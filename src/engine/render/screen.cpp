#include "engine/render/screen.hpp"

#include "engine/input/input.hpp"
#include "engine/render/window.hpp"

namespace apsis::engine {

void Screen::SetSize(int width, int height) {
  width_ = width < 1 ? 1 : width;
  height_ = height < 1 ? 1 : height;
  Input& input = Input::Main();
  if (input.screenWidth() != width_ || input.screenHeight() != height_) {
    const Window* w = Window::Main();
    input.SetScreen(width_, height_, w ? w->PixelScaleX() : 1, w ? w->PixelScaleY() : 1);
  }
}

void Screen::SetKeepAwake(bool keepAwake) {
  keepAwake_ = keepAwake;
  engine::SetKeepAwake(keepAwake);
}

}  // namespace apsis::engine
