// Any piece of a received line given to the packet reader: never a crash, and what it accepts
// writes back as a text that reads as the same packet.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "sharing/default_packet.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  auto packet = apsis::sharing::DefaultPacket::FromSendable(text);
  if (!packet) return 0;
  const std::string written = packet->ToJSON();
  auto again = apsis::sharing::DefaultPacket::FromSendable(written);
  if (!again || &again->Type() != &packet->Type() || again->ToJSON() != written) std::abort();
  return 0;
}
