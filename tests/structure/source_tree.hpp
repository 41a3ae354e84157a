#pragma once
// The project's own sources read as text, for the checks that keep the layers apart.
#include <string>
#include <vector>

namespace apsis::structure {

struct SourceFile {
  std::string path;  // relative to src/, e.g. "core/ref.cpp"
  std::string code;  // comments blanked out, strings and line breaks kept
};

// Every .cpp and .hpp below src/, sorted by path.
std::vector<SourceFile> ReadSources();

// The text with // and /* */ comments replaced by spaces (line breaks stay, so line numbers hold).
std::string WithoutComments(const std::string& text);

// The top folder of a path below src/ ("engine" for "engine/render/mesh.hpp").
std::string TopFolder(const std::string& path);

// The quoted includes of a file's code ("planets/planet.hpp"), in order.
std::vector<std::string> QuotedIncludes(const std::string& code);

}  // namespace apsis::structure
