/*
 * Checks translation tables by loading each into a LocalizationManager and gathering the problems
 * it reports. A file that cannot be read becomes a problem itself, and the remaining files are
 * still checked.
 */
#include "core/translation_validation.hpp"

#include "core/localization_manager.hpp"
#include "engine/files.hpp"

namespace apsis {

// Only the direct parent folder counts: My/lang.txt matches, My/old/lang.txt does not.
bool IsTranslationTable(const std::filesystem::path& file) {
  return file.filename() == "lang.txt" && file.parent_path().filename() == "My";
}

std::vector<std::string> CheckTranslationFiles(const std::vector<std::filesystem::path>& files) {
  std::vector<std::filesystem::path> paths = files;
  if (paths.empty()) paths.push_back(engine::files::DataDir() / LocalizationManager::kTable);
  std::vector<std::string> problems;
  for (const auto& path : paths) {
    // The default table is labelled by its short name, not by its full path in the data folder.
    const std::string label = files.empty() ? std::string(LocalizationManager::kTable) : path.string();
    auto text = engine::files::ReadText(path);
    if (!text) {
      problems.push_back(label + ": file: cannot be read");
      continue;
    }
    LocalizationManager table;
    for (auto& p : table.LoadTable(*text, label)) problems.push_back(std::move(p));
  }
  return problems;
}

}  // namespace apsis
