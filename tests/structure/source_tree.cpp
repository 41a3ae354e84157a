/*
 * Loads the project's C++ files as text and offers the small text tools that the structure tests
 * are built on. ReadSources passes each file through WithoutComments before returning it, so
 * callers search code in which comments are already spaces. TopFolder and QuotedIncludes then work
 * on the resulting paths and code; the functions share no changing state.
 */
#include "source_tree.hpp"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

namespace fs = std::filesystem;

namespace apsis::structure {

std::vector<SourceFile> ReadSources() {
  const fs::path root = fs::path(APSIS_SOURCE_DIR) / "src";
  std::vector<SourceFile> files;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    const auto ext = entry.path().extension();
    if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".hpp")) continue;
    std::ifstream in(entry.path(), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    files.push_back({fs::relative(entry.path(), root).generic_string(), WithoutComments(text.str())});
  }
  // Directory iteration has no fixed order; sorting keeps reports the same from run to run.
  std::sort(files.begin(), files.end(), [](const auto& a, const auto& b) { return a.path < b.path; });
  return files;
}

// A single pass that looks at the text at i and jumps over a whole comment or literal at a time,
// so comment marks inside strings are not taken for comments. Only out is changed, and its length
// stays that of text.
std::string WithoutComments(const std::string& text) {
  std::string out = text;
  const size_t n = text.size();
  size_t i = 0;
  auto blank = [&](size_t from, size_t to) {
    for (size_t k = from; k < to && k < n; ++k)
      if (out[k] != '\n') out[k] = ' ';
  };
  while (i < n) {
    const char c = text[i];
    if (c == '/' && i + 1 < n && text[i + 1] == '/') {
      // With no further line break, find gives npos and min turns that into the end of the text.
      const size_t end = std::min(text.find('\n', i), n);
      blank(i, end);
      i = end;
    } else if (c == '/' && i + 1 < n && text[i + 1] == '*') {
      const size_t close = text.find("*/", i + 2);
      const size_t end = close == std::string::npos ? n : close + 2;
      blank(i, end);
      i = end;
    } else if (c == 'R' && i + 1 < n && text[i + 1] == '"' && (i == 0 || !std::isalnum(static_cast<unsigned char>(text[i - 1])))) {
      // Raw string: skip to )delimiter" untouched.
      const size_t open = text.find('(', i + 2);
      if (open == std::string::npos) break;
      // The closing mark repeats the delimiter: a literal opened by R"re( ends only at )re".
      const std::string close = ")" + text.substr(i + 2, open - i - 2) + "\"";
      const size_t end = text.find(close, open);
      i = end == std::string::npos ? n : end + close.size();
    } else if (c == '"' || c == '\'') {
      // A backslash skips two characters so that an escaped quote does not end the literal.
      // Stopping at the line break keeps an unclosed quote from swallowing later lines.
      size_t k = i + 1;
      while (k < n && text[k] != c && text[k] != '\n') k += text[k] == '\\' ? 2 : 1;
      i = k + 1;
    } else {
      ++i;
    }
  }
  return out;
}

// Without a slash find gives npos, so the whole path comes back.
std::string TopFolder(const std::string& path) { return path.substr(0, path.find('/')); }

std::vector<std::string> QuotedIncludes(const std::string& code) {
  // The raw string needs its re delimiter because the pattern itself contains a parenthesis
  // followed by a quote. The multiline flag lets ^ match at each line start.
  static const std::regex include(R"re(^\s*#\s*include\s*"([^"]+)")re", std::regex::multiline);
  std::vector<std::string> found;
  for (std::sregex_iterator it(code.begin(), code.end(), include), end; it != end; ++it) found.push_back((*it)[1]);
  return found;
}

}  // namespace apsis::structure
