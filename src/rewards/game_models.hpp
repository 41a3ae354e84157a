#pragma once
// The reward layer's state: prop counts, locks and ready-made blueprint templates; the four cheat
// modes (kept in the settings, not here); the task states.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "rewards/architecture.hpp"

namespace apsis::rewards {

inline constexpr const char* kInfiniteFuelProp = "InfiniteFuelProp";
inline constexpr const char* kNoDragProp = "NoDragProp";
inline constexpr const char* kNoGravityProp = "NoGravityProp";
inline constexpr const char* kUnbreakableProp = "UnbreakableProp";
// Counts never grow past this, so adds and stored values cannot wrap.
inline constexpr int32_t kMaxPropCount = 99999;

struct BlueprintTemplate {
  std::string name;      // shown to the player; the key
  std::string fileName;  // under kTemplateDesignFolder
  bool isReward = false;  // costs a rewarded video
  std::string iconName;  // under kTemplateIconFolder
};

// The templates are the shipped designs: one copy of each, in the designs' own folder.
inline constexpr const char* kTemplateDesignFolder = "Blueprints/";
inline constexpr const char* kTemplateIconFolder = "Celvane/Blueprints/Icons/";
inline constexpr const char* kTemplateConfig = "Celvane/Blueprints/blueprint_config.json";

// Sent after every change operation of GameItemModel, also one that found nothing to change.
struct ChangedGameItemModelEvent {};

class GameItemModel : public Model {
 public:
  static constexpr std::string_view kPropsKey = "GameProps";

  void OnInit() override { LoadData(); }

  std::map<std::string, bool> GetLocketParts() const { return LockedParts; }
  std::map<std::string, bool> GetLocketBlueprints() const { return LocketBlueprints; }
  std::vector<BlueprintTemplate> GetBlueprintTemplates() const { return _blueprintTemplates; }
  std::map<std::string, int32_t> GetGameProps() const { return _gameProps; }

  void AddGameProp(const std::string& propName, int32_t count);
  void RemoveGameProp(const std::string& propName, int32_t count);
  void AddPart(const std::string& partName, bool unlocked);
  void RemoveLocketPart(const std::string& partName);
  void AddLocketBlueprint(const std::string& blueprintName, bool unlocked);
  void RemoveLocketBlueprint(const std::string& blueprintName);

  // Writes the counts to the store and flushes it; every change of a count calls it.
  void Save() const;
  // Counts from the store (a count that is not a whole number from 1 up is skipped, a huge one
  // clamped, each with a logged line); templates from the data folder, in file order.
  void LoadData();
  // The templates of one configuration text; malformed entries are skipped with a logged line.
  static std::vector<BlueprintTemplate> ParseTemplates(std::string_view text, std::string_view source);
  static std::map<std::string, int32_t> ParseProps(std::string_view text);

 private:
  std::map<std::string, bool> LockedParts;
  std::map<std::string, bool> LocketBlueprints;
  std::vector<BlueprintTemplate> _blueprintTemplates;
  std::map<std::string, int32_t> _gameProps;
};

// The four cheat modes, read from and written straight to the settings.
class GameConfigModel : public Model {
 public:
  void OnInit() override {}
  bool IsInfinityFuel() const;
  void IsInfinityFuel(bool on);
  bool IsNoDrag() const;
  void IsNoDrag(bool on);
  bool IsNoGravity() const;
  void IsNoGravity(bool on);
  bool IsUnbreakable() const;
  void IsUnbreakable(bool on);
};

// Task states: 0 not achieved, 1 achieved and not claimed, 2 claimed. Each value is stored under
// its own name on every change.
class GameArchievementModel : public Model {
 public:
  static constexpr int kNotAchieved = 0, kAchieved = 1, kClaimed = 2;

  void OnInit() override;

  Observable<int32_t> FirstLaunch, Reach5KM, Reach10KM, Reach15KM, ReachLowOrbit;

  // A milestone reached: 0 becomes 1; a claimed task stays claimed.
  static void Achieve(Observable<int32_t>& task);
  // The vessels' height milestones by task name ("Reach5KM" … "ReachLowOrbit"); others are ignored.
  static void Raise(const std::string& task);

 private:
  void Bind(Observable<int32_t>& value, const char* key);
};

}  // namespace apsis::rewards
