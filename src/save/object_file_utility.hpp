#pragma once
// Cleans names that players give to files.
#include <string>

namespace apsis {

struct ObjectFileUtility {
  // Removes every character that Linux, Windows or macOS forbids in a file name or path
  // (control characters, < > : " / \ | ? *), so files copied between systems keep working and
  // a cleaned name can never leave its folder. Other text (UTF-8 included) stays as it is.
  static std::string Escape(const std::string& input);
  static bool IsForbidden(unsigned char c);
};

}  // namespace apsis
