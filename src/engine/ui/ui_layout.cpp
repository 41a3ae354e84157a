/*
 * Loads, instantiates and checks UI layouts, which are templates kept under the UI data folder.
 * Checking reads and parses the text itself instead of using LoadUILayout, so that problems are
 * collected in a list.
 */
#include "engine/ui/ui_layout.hpp"

#include "engine/files.hpp"
#include "engine/log.hpp"
#include "engine/templates.hpp"

namespace apsis::engine {

const Template* LoadUILayout(std::string_view name) { return Template::LoadFrom("UI", name); }

Node* InstantiateUILayout(std::string_view name, Node* parent) {
  const Template* layout = LoadUILayout(name);
  return layout ? layout->Instantiate(parent) : nullptr;
}

bool IsUILayoutFile(const std::filesystem::path& file) {
  return file.extension() == ".json" && file.parent_path().filename() == "UI";
}

std::vector<std::string> CheckUILayoutFiles(const std::vector<std::filesystem::path>& files) {
  std::vector<std::string> problems;
  auto check = [&](const std::filesystem::path& path, const std::string& label) {
    const auto text = files::ReadText(path);
    if (!text) {
      problems.push_back(label + ": file: cannot be read");
      return;
    }
    const size_t before = problems.size();
    // Parse may already have explained a null result, so the general message is added only when
    // the list has not grown.
    if (!Template::Parse(*text, label, &problems) && problems.size() == before)
      problems.push_back(label + ": file: not a layout");
  };
  // Files named by the caller are checked whatever their folder; the IsUILayoutFile filter applies
  // only to the folder scan below.
  if (!files.empty()) {
    for (const auto& f : files) check(f, f.string());
    return problems;
  }
  for (const auto& f : files::ListFiles(files::DataDir() / "UI"))
    if (IsUILayoutFile(f)) check(f, "UI/" + f.filename().string());
  return problems;
}

}  // namespace apsis::engine
