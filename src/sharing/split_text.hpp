#pragma once
// Text cut at every occurrence of one character; n occurrences give n + 1 pieces (empty ones kept).
#include <string>
#include <vector>

namespace apsis::sharing {

inline std::vector<std::string> SplitText(const std::string& text, char at) {
  std::vector<std::string> parts;
  for (size_t begin = 0;;) {
    const size_t end = text.find(at, begin);
    parts.push_back(text.substr(begin, end == std::string::npos ? std::string::npos : end - begin));
    if (end == std::string::npos) return parts;
    begin = end + 1;
  }
}

}  // namespace apsis::sharing
