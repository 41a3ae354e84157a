#pragma once
// Locks, prop use and template loading over the item model.
#include <functional>
#include <optional>
#include <string>

#include "parts/blueprint.hpp"
#include "rewards/architecture.hpp"

namespace apsis::rewards {

class GameItemModel;

class GameItemSystem : public System {
 public:
  void OnInit(Architecture& architecture) override;

  bool IsPartUnlocked(const std::string& partName) const;
  void UnlockPart(const std::string& partName);
  bool IsBlueprintUnlocked(const std::string& blueprintName) const;
  void UnlockBlueprint(const std::string& blueprintName);
  // The template's design, or none (logged) when no template has the name or its file is unusable.
  std::optional<Blueprint> LoadBlueprint(const std::string& blueprintName) const;
  int GetPropCount(const std::string& propName) const;
  // With at least one prop: removes count of them and calls finish; with none: calls fail.
  void UseProp(const std::string& propName, int count, const std::function<void()>& finishCallback,
               const std::function<void()>& failCallback);

 private:
  GameItemModel* model_ = nullptr;
};

}  // namespace apsis::rewards
