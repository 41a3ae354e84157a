// Any text given to the game save reader: never a crash, and what it accepts writes back as a text
// that reads back to the same text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "world/game_saver.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  std::optional<apsis::GameSaver::Quicksave> read = apsis::GameSaver::FromText(text, "fuzz", nullptr);
  if (!read) return 0;
  const std::string written = apsis::GameSaver::ToText(*read);
  std::optional<apsis::GameSaver::Quicksave> again = apsis::GameSaver::FromText(written, "fuzz", nullptr);
  if (!again || apsis::GameSaver::ToText(*again) != written) std::abort();
  return 0;
}
