// Any text given to the blueprint reader: never a crash, and what it accepts writes back as a
// text that reads as the same design.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "parts/blueprint.hpp"

namespace {

bool Same(const apsis::Blueprint& a, const apsis::Blueprint& b) {
  if (a.saveName != b.saveName || !(a.cameraPosition == b.cameraPosition) || a.rotation != b.rotation ||
      a.parts.size() != b.parts.size())
    return false;
  for (size_t i = 0; i < a.parts.size(); ++i) {
    const apsis::PlacedPartSave &p = a.parts[i], &q = b.parts[i];
    if (p.partName != q.partName || !(p.position == q.position) || p.skinId != q.skinId ||
        p.orientation.x != q.orientation.x || p.orientation.y != q.orientation.y ||
        p.orientation.z != q.orientation.z)
      return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  std::optional<apsis::Blueprint> read = apsis::Blueprint::Parse(text);
  if (!read) return 0;
  for (bool indented : {false, true}) {
    std::optional<apsis::Blueprint> again = apsis::Blueprint::Parse(read->ToText(indented));
    if (!again || !Same(*read, *again)) std::abort();
  }
  return 0;
}
