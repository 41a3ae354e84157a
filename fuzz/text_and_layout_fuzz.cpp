// Arbitrary bytes as text to lay out (names and translations come from player files) and as a UI
// layout: never a crash, never a read past the end.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/engine.hpp"
#include "engine/node.hpp"
#include "engine/render/font.hpp"
#include "engine/render/text_geometry.hpp"
#include "engine/templates.hpp"

// fontconfig keeps a few one-time allocations for the whole run.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace apsis::engine;
  std::string_view text(reinterpret_cast<const char*>(data), size);
  for (size_t pos = 0; pos < text.size();) {
    const size_t before = pos;
    NextCodePoint(text, &pos);
    if (pos <= before || pos > text.size()) std::abort();
  }
  if (Font* font = Font::Default()) {
    TextStyle style;
    const Vec2 s = MeasureText(*font, text, style);
    if (!(s.x >= 0) || !(s.y >= 0)) std::abort();
  }
  static Engine engine;
  if (auto layout = Template::Parse(text, "fuzz"))
    if (Node* root = layout->Instantiate()) engine.DestroyImmediate(root);
  return 0;
}
