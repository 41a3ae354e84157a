#include "save/object_file_utility.hpp"

#include <cstring>

namespace apsis {

bool ObjectFileUtility::IsForbidden(unsigned char c) {
  // Bytes of multi-byte UTF-8 sequences are all >= 0x80, so removing single bytes never
  // splits a character.
  return c < 0x20 || (c != 0 && std::strchr("<>:\"/\\|?*", c) != nullptr);
}

std::string ObjectFileUtility::Escape(const std::string& input) {
  std::string out;
  out.reserve(input.size());
  for (char ch : input)
    if (!IsForbidden(static_cast<unsigned char>(ch))) out += ch;
  return out;
}

}  // namespace apsis
