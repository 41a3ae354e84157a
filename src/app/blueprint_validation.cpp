/*
 * Turns blueprint files into a list of problem lines, empty when nothing was found.
 * CheckBlueprintFiles settles which files to read and where the part definitions come from, then
 * hands each text to CheckBlueprintText, which knows parts only through the lookup it is given.
 * CheckPlayerBlueprints feeds the same path from the player's design names. Problems are gathered
 * rather than ending the run, so one bad file does not hide those of the next.
 */
#include "app/blueprint_validation.hpp"

#include "engine/files.hpp"
#include "parts/blueprint.hpp"
#include "planets/asset_loader.hpp"
#include "save/saving_paths.hpp"

namespace apsis::app {
namespace fs = std::filesystem;

fs::path BuiltInBlueprintsFolder() { return engine::files::DataDir() / "Blueprints"; }

bool IsBlueprintFile(const fs::path& file) { return file.extension() == ".bp"; }

std::vector<std::string> CheckBlueprintText(std::string_view text, const std::string& label, const PartLookup& lookup) {
  std::string error;
  std::optional<Blueprint> blueprint = Blueprint::Parse(text, &error);
  // A text that does not parse gives this single line, as there are no parts to go through.
  if (!blueprint) return {label + ": " + error};
  std::vector<std::string> problems;
  for (size_t i = 0; i < blueprint->parts.size(); ++i) {
    const PlacedPartSave& part = blueprint->parts[i];
    const std::string place = label + ": parts[" + std::to_string(i) + "]";
    const PartData* definition = lookup(part.partName);
    if (!definition) {
      // A part that defines no skins passes with any skinId. The cast would turn a negative id
      // into a huge number, so one comparison covers both ends: with 3 skins, 2 passes while 3 and
      // -1 are reported.
      problems.push_back(place + ": unknown part name \"" + part.partName + "\"");
    } else if (const size_t skins = definition->skins.skins.size(); skins > 0 && size_t(part.skinId) >= skins) {
      problems.push_back(place + ".skinId: " + part.partName + " has skins 0 to " + std::to_string(skins - 1) +
                         ", not " + std::to_string(part.skinId));
    }
  }
  return problems;
}

std::vector<std::string> CheckBlueprintFiles(const std::vector<fs::path>& files) {
  std::vector<fs::path> checked = files;
  // Only the folder listing is filtered by extension; files named by the caller are checked
  // whatever they are called.
  if (checked.empty())
    for (const fs::path& file : engine::files::ListFiles(BuiltInBlueprintsFolder()))
      if (IsBlueprintFile(file)) checked.push_back(file);
  if (checked.empty()) return {};

  // Declared at this level because loader, and the definitions found through it, may point into it
  // until the loop below ends. It loads the parts only when there is no main loader to borrow.
  AssetLoader own;
  const AssetLoader* loader = AssetLoader::main;
  if (!loader) {
    own.LoadParts();
    loader = &own;
  }
  auto known = [loader](const std::string& name) -> const PartData* {
    auto it = loader->parts.find(name);
    return it == loader->parts.end() ? nullptr : it->second;
  };
  std::vector<std::string> problems;
  for (const fs::path& file : checked) {
    std::string why;
    std::optional<std::string> text = engine::files::ReadText(file, &why, Blueprint::kMaxFileBytes);
    if (!text) {
      problems.push_back(file.string() + ": file: cannot be read: " + why);
      continue;
    }
    std::vector<std::string> found = CheckBlueprintText(*text, file.string(), known);
    problems.insert(problems.end(), found.begin(), found.end());
  }
  return problems;
}

fs::path PlayerBlueprintsFolder() { return Saving::BlueprintLocation().path; }

std::vector<std::string> CheckPlayerBlueprints() {
  std::vector<fs::path> files;
  for (const std::string& name : Blueprint::GetBlueprintNames())
    files.push_back(PlayerBlueprintsFolder() / (name + "." + Blueprint::kExtension));
  // The empty case must stop here: CheckBlueprintFiles takes an empty list as a request for the
  // built-in designs, and would report on those instead.
  return files.empty() ? std::vector<std::string>{} : CheckBlueprintFiles(files);
}

}  // namespace apsis::app
