/*
 * Answers questions about locks and prop counts, spends props and loads template designs, all on
 * top of GameItemModel. OnInit must run first, because the other methods use model_ without a null
 * check. Changes are passed to the model, which does the storing and sends the change event.
 */
#include "rewards/game_item_system.hpp"

#include "engine/log.hpp"

#include "engine/files.hpp"
#include "rewards/game_models.hpp"

namespace apsis::rewards {

void GameItemSystem::OnInit(Architecture& architecture) { model_ = &architecture.GetModel<GameItemModel>(); }

// The model lists locked names, so a name it has never heard of counts as unlocked.
bool GameItemSystem::IsPartUnlocked(const std::string& partName) const {
  return !model_->GetLocketParts().contains(partName);
}

void GameItemSystem::UnlockPart(const std::string& partName) {
  if (!partName.empty()) model_->RemoveLocketPart(partName);
}

bool GameItemSystem::IsBlueprintUnlocked(const std::string& blueprintName) const {
  return !model_->GetLocketBlueprints().contains(blueprintName);
}

void GameItemSystem::UnlockBlueprint(const std::string& blueprintName) {
  if (!blueprintName.empty()) model_->RemoveLocketBlueprint(blueprintName);
}

std::optional<Blueprint> GameItemSystem::LoadBlueprint(const std::string& blueprintName) const {
  if (blueprintName.empty()) return std::nullopt;
  // The first template with the name decides: if its file cannot be read or parsed, the search
  // does not go on to a later one.
  for (const auto& t : model_->GetBlueprintTemplates()) {
    if (t.name != blueprintName) continue;
    const auto path = engine::files::DataDir() / kTemplateDesignFolder / t.fileName;
    std::string error;
    const auto text = engine::files::ReadText(path, &error);
    if (!text) {
      engine::LogError("template {}: {}", blueprintName, error);
      return std::nullopt;
    }
    auto blueprint = Blueprint::Parse(*text, &error);
    if (!blueprint) engine::LogError("template {}: {}: {}", blueprintName, path.string(), error);
    return blueprint;
  }
  engine::LogError("no template named {}", blueprintName);
  return std::nullopt;
}

int GameItemSystem::GetPropCount(const std::string& propName) const {
  if (propName.empty()) return 0;
  // GetGameProps returns a copy, so it is held in a local to keep find and end on the same map.
  const auto props = model_->GetGameProps();
  const auto it = props.find(propName);
  return it == props.end() ? 0 : it->second;
}

void GameItemSystem::UseProp(const std::string& propName, int count, const std::function<void()>& finishCallback,
                             const std::function<void()>& failCallback) {
  if (propName.empty()) return;
  if (GetPropCount(propName) <= 0) {
    if (failCallback) failCallback();
    return;
  }
  model_->RemoveGameProp(propName, count);
  // Runs after the removal has been saved and announced, so the callback sees the reduced count.
  if (finishCallback) finishCallback();
}

}  // namespace apsis::rewards
