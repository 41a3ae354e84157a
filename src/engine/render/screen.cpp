/*
 * Keeps the screen size and hands size, frame rate and keep-awake changes on to whoever acts on
 * them.
 */
#include "engine/render/screen.hpp"

#include "engine/engine.hpp"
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

int Screen::targetFrameRate() {
  const Engine* engine = Engine::CurrentOrNull();
  return engine ? engine->targetFrameRate() : 60;
}

void Screen::SetTargetFrameRate(int fps) {
  // Without a current engine the request is dropped, and the getter reports 60.
  if (Engine* engine = Engine::CurrentOrNull()) engine->SetTargetFrameRate(fps);
}

void Screen::SetKeepAwake(bool keepAwake) {
  keepAwake_ = keepAwake;
  // The qualifier matters: a plain SetKeepAwake would find this member and recurse.
  engine::SetKeepAwake(keepAwake);
}

}  // namespace apsis::engine
