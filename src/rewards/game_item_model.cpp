/*
 * Holds prop counts, part and blueprint locks, and the blueprint templates. LoadData fills the
 * counts from the store and the templates from a configuration file, through ParseProps and
 * ParseTemplates. Later changes go through the add and remove methods, which send
 * ChangedGameItemModelEvent when done. Only the prop counts are written back by Save; the lock
 * maps live in memory.
 */
#include "engine/log.hpp"

#include <algorithm>

#include "engine/files.hpp"
#include "engine/json.hpp"
#include "engine/store.hpp"
#include "rewards/game_models.hpp"

namespace apsis::rewards {

namespace {
// Adds in 64 bits so the sum cannot overflow, then clamps: 99990 + 20 gives 99999. The lower bound
// only keeps the result within int32_t; callers treat zero and below as absent.
int32_t SaturatingAdd(int32_t a, int32_t b) {
  const int64_t sum = int64_t(a) + int64_t(b);
  return int32_t(std::clamp<int64_t>(sum, INT32_MIN, kMaxPropCount));
}
}  // namespace

// A negative count takes props away: 2 held and -5 added gives -3, so the entry is erased.
void GameItemModel::AddGameProp(const std::string& propName, int32_t count) {
  if (propName.empty()) return;
  auto it = _gameProps.find(propName);
  const int32_t value = SaturatingAdd(it == _gameProps.end() ? 0 : it->second, count);
  // Absent is zero: a negative add never leaves a name with nothing behind it.
  if (value <= 0)
    _gameProps.erase(propName);
  else
    _gameProps[propName] = value;
  // Kept at once: a claimed reward's task or check-in is stored as done, so a count held only in
  // memory would be lost for good when the program ends.
  Save();
  // Listeners run inside Send, after the map and the store are both up to date.
  EventChannel::Send<ChangedGameItemModelEvent>();
}

void GameItemModel::RemoveGameProp(const std::string& propName, int32_t count) {
  if (propName.empty()) return;
  if (auto it = _gameProps.find(propName); it != _gameProps.end()) {
    // INT32_MIN has no positive counterpart in int32_t, so negating it would overflow; INT32_MAX
    // stands in and still empties the entry.
    const int32_t value = SaturatingAdd(it->second, count == INT32_MIN ? INT32_MAX : -count);
    if (value <= 0)
      _gameProps.erase(it);
    else
      it->second = value;
    // Saved only when the name was held; an unknown name leaves the store untouched.
    Save();
  }
  EventChannel::Send<ChangedGameItemModelEvent>();
}

void GameItemModel::AddPart(const std::string& partName, bool unlocked) {
  if (partName.empty()) return;
  LockedParts[partName] = unlocked;
  EventChannel::Send<ChangedGameItemModelEvent>();
}

void GameItemModel::RemoveLocketPart(const std::string& partName) {
  if (partName.empty()) return;
  LockedParts.erase(partName);
  EventChannel::Send<ChangedGameItemModelEvent>();
}

void GameItemModel::AddLocketBlueprint(const std::string& blueprintName, bool unlocked) {
  if (blueprintName.empty()) return;
  LocketBlueprints[blueprintName] = unlocked;
  EventChannel::Send<ChangedGameItemModelEvent>();
}

void GameItemModel::RemoveLocketBlueprint(const std::string& blueprintName) {
  if (blueprintName.empty()) return;
  LocketBlueprints.erase(blueprintName);
  EventChannel::Send<ChangedGameItemModelEvent>();
}

void GameItemModel::Save() const {
  engine::Json j = engine::Json::object();
  for (const auto& [name, count] : _gameProps) j[name] = count;
  engine::Store::Main().SetString(kPropsKey, engine::DumpJson(j, false));
  engine::Store::Main().Flush();  // with the task or check-in it pays for
}

// Reads entry by entry, so one bad count does not cost the player the others. Text that is not an
// object gives an empty map.
std::map<std::string, int32_t> GameItemModel::ParseProps(std::string_view text) {
  std::map<std::string, int32_t> props;
  std::string error;
  const auto j = engine::ParseJson(text, &error);
  if (!j || !j->is_object()) {
    engine::LogInfo("GameProps: not a JSON object ({}), counts start empty", error.empty() ? "wrong kind" : error);
    return props;
  }
  for (const auto& [name, value] : j->items()) {
    if (name.empty()) continue;
    if (!value.is_number_integer() && !value.is_number_unsigned()) {
      engine::LogInfo("GameProps: {} is not a whole number, skipped", name);
      continue;
    }
    if (value.is_number_integer() && value.get<int64_t>() <= 0) {
      engine::LogInfo("GameProps: {} has the count {}, skipped", name, value.get<int64_t>());
      continue;
    }
    const uint64_t count = value.get<uint64_t>();
    if (count > uint64_t(kMaxPropCount))
      engine::LogInfo("GameProps: {} has the count {}, kept as {}", name, count, kMaxPropCount);
    // Clamped before the narrowing cast: a stored 250000 is kept as 99999.
    props[name] = int32_t(std::min<uint64_t>(count, kMaxPropCount));
  }
  return props;
}

std::vector<BlueprintTemplate> GameItemModel::ParseTemplates(std::string_view text, std::string_view source) {
  std::vector<BlueprintTemplate> templates;
  std::string error;
  const auto j = engine::ParseJson(text, &error);
  if (!j || !j->is_array()) {
    engine::LogError("{}: not a JSON array of templates ({})", source, error.empty() ? "wrong kind" : error);
    return templates;
  }
  for (size_t i = 0; i < j->size(); ++i) {
    const auto& item = (*j)[i];
    BlueprintTemplate t;
    engine::ReadJson(item, "name", t.name);
    engine::ReadJson(item, "fileName", t.fileName);
    engine::ReadJson(item, "isReward", t.isReward);
    engine::ReadJson(item, "iconName", t.iconName);
    // LoadBlueprint looks templates up by name and joins fileName to a folder path, so an entry
    // needs a name and a file name that passes IsSafeAssetName.
    if (t.name.empty() || !engine::files::IsSafeAssetName(t.fileName)) {
      engine::LogError("{}: template {} has no name or an unusable file name, skipped", source, i);
      continue;
    }
    templates.push_back(std::move(t));
  }
  return templates;
}

// The counts are replaced on each call, and a store without the key gives none. If the
// configuration file cannot be read, the error is logged and the template list stays as it was.
void GameItemModel::LoadData() {
  auto& store = engine::Store::Main();
  _gameProps = store.Has(kPropsKey) ? ParseProps(store.GetString(kPropsKey)) : std::map<std::string, int32_t>{};
  const auto path = engine::files::DataDir() / kTemplateConfig;
  std::string error;
  if (const auto text = engine::files::ReadText(path, &error))
    _blueprintTemplates = ParseTemplates(*text, path.string());
  else
    engine::LogError("{}: {}", path.string(), error);
}

}  // namespace apsis::rewards
