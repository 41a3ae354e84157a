#pragma once
// The "translations" row of apsis validate: the translation table's lines.
#include <filesystem>
#include <string>
#include <vector>

namespace apsis {

bool IsTranslationTable(const std::filesystem::path& file);
// With no files, the shipped table; problems as "file:line: what".
std::vector<std::string> CheckTranslationFiles(const std::vector<std::filesystem::path>& files);

}  // namespace apsis
