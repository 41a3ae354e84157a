/*
 * Takes the records out of the key-value store as JSON, turns each element back into text and puts
 * it through the same readers that saved files use, so an old save meets the same checks as a new
 * one. What the readers accept is written out again through Blueprint and World. Transfer sets its
 * flag, then goes through designs, quicksaves and the persistent save. The persistent save has to
 * stay last, because its early returns leave the method.
 */
#include "world/save_transfer.hpp"

#include "core/ref.hpp"
#include "core/saving_settings.hpp"
#include "engine/json.hpp"
#include "engine/log.hpp"
#include "parts/blueprint.hpp"
#include "world/game_saver.hpp"
#include "world/world.hpp"

namespace apsis {

namespace {

// The elements of record[member]; nothing (logged) when the record holds no such list. An empty
// or missing record is an empty list.
std::vector<engine::Json> OldList(Saving::SaveKey key, const char* member) {
  const std::string text = Ref::LoadJsonString(key);
  if (text.empty()) return {};
  std::string error;
  std::optional<engine::Json> record = engine::ParseJson(text, &error);
  if (!record) {
    engine::LogError("Old record {} is not readable JSON ({}): nothing of it is moved", Saving::Name(key), error);
    return {};
  }
  // find is asked only of an object; a record that is a bare list or a number takes the end()
  // branch and counts as empty, without a log line.
  auto list = record->is_object() ? record->find(member) : record->end();
  if (!record->is_object() || list == record->end()) return {};
  if (!list->is_array()) {
    engine::LogError("Old record {}: {} is not a list: nothing of it is moved", Saving::Name(key), member);
    return {};
  }
  return std::vector<engine::Json>(list->begin(), list->end());
}

// Names one element for the log and as a reader's source; the index counts from zero, so the
// second quicksave ends in ".quicksaves[1]".
std::string Place(Saving::SaveKey key, const char* member, size_t i) {
  return std::string(Saving::Name(key)) + "." + member + "[" + std::to_string(i) + "]";
}

}  // namespace

void SaveTranfer::Transfer() {
  using Saving::SaveKey;
  if (Saving::LoadSetting(Saving::SettingKey::transferComplete)) return;
  Saving::SaveSetting(Saving::SettingKey::transferComplete, true);
  World world = World::GetWorldByName();

  const std::vector<engine::Json> designs = OldList(SaveKey::BuildQuicksaves, "buildSaves");
  for (size_t i = 0; i < designs.size(); ++i) {
    const std::string place = Place(SaveKey::BuildQuicksaves, "buildSaves", i);
    // FromText takes text, so the parsed element is dumped again, without indentation.
    std::optional<Blueprint> design = Blueprint::FromText(engine::DumpJson(designs[i], false), place);
    if (!design) {
      engine::LogError("{} is not a design and is not moved", place);
      continue;
    }
    if (!Blueprint::CreateBlueprint(design->saveName, *design)) engine::LogError("{} could not be written", place);
  }

  const std::vector<engine::Json> quicksaves = OldList(SaveKey::GameQuicksaves, "quicksaves");
  for (size_t i = 0; i < quicksaves.size(); ++i) {
    const std::string place = Place(SaveKey::GameQuicksaves, "quicksaves", i);
    std::string why;
    std::optional<GameSaver::Quicksave> save = GameSaver::FromText(engine::DumpJson(quicksaves[i], false), place, &why);
    if (!save) {
      engine::LogError("{} is not a save and is not moved: {}", place, why);
      continue;
    }
    world.CreateQuicksave(save->saveName + " (Old)", *save);
  }

  const std::string persistant = Ref::LoadJsonString(SaveKey::PersistantGameSave);
  // A missing record and an empty object both mean that there is nothing to move, so neither is
  // logged as a fault.
  if (persistant.empty() || persistant == "{}") return;
  std::string why;
  std::optional<GameSaver::Quicksave> save = GameSaver::FromText(persistant, "PersistantGameSave", &why);
  if (!save) {
    engine::LogError("The old persistent save is not a save and is not moved: {}", why);
    return;
  }
  world.CreateQuicksave("Persistant (Old)", *save);
}

}  // namespace apsis
