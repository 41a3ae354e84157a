// A frame that shows a character for the first time: the glyph is rasterised into the atlas, which
// then goes up to the GPU again with its mipmaps before the text draws (a new message in Chinese
// brings several at once).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "engine/render/draw_list.hpp"
#include "engine/render/font.hpp"
#include "engine/render/internal/graphics.hpp"
#include "engine/render/internal/renderer.hpp"
#include "engine/render/render_target.hpp"
#include "engine/render/text_geometry.hpp"
#include "engine/render/window.hpp"

namespace apsis::engine {
namespace {

std::string Utf8(char32_t c) {
  std::string s;
  if (c < 0x800) {
    s += static_cast<char>(0xc0 | (c >> 6));
  } else {
    s += static_cast<char>(0xe0 | (c >> 12));
    s += static_cast<char>(0x80 | ((c >> 6) & 0x3f));
  }
  s += static_cast<char>(0x80 | (c & 0x3f));
  return s;
}

void BM_NewGlyphFrame(benchmark::State& state) {
  WindowOptions wo;
  wo.hidden = true;
  wo.width = wo.height = 64;
  wo.vsync = false;
  auto window = Window::Open(wo);
  if (!window) return state.SkipWithError("no OpenGL context");
  // A font of its own, so that every character is new to its atlas.
  auto font = Font::Open({"DejaVu Sans", "WenQuanYi Micro Hei"}, 48);
  if (!font) return state.SkipWithError("no font");
  auto target = RenderTarget::Create(256, 256);
  Renderer renderer;
  DrawList list;
  TextStyle style;
  style.size = 30;
  char32_t next = 0x4e00;  // the CJK block, one new character a frame
  for (auto _ : state) {
    list.Clear();
    DrawState s;
    s.texture = font->atlas().get();
    s.plain = true;
    list.Begin(s);
    BuildText(list, *font, "Speed: " + Utf8(next++), style, Mat4{});
    target->Bind();
    renderer.Draw(list, Mat4::Trs({0, 0, 0}, 0, {1.0f / 128, 1.0f / 128, 1}));
    Graphics::Finish();
  }
}
// The atlas holds about 1400 such characters.
BENCHMARK(BM_NewGlyphFrame)->Iterations(400)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace apsis::engine
