/*
 * Shows the blueprint templates as a grid of items and loads the chosen one into the build scene.
 * InitPanel fills the grid once from GameItemModel, and each item keeps a copy of its template. A
 * tap on an item runs Load, at once or through the rewarded video, and a successful load hides the
 * panel. Hidden, it stays registered with its grid, while Close destroys it and the next show
 * builds a new one.
 */
#include "rewards/panels/blueprint_panel.hpp"

#include "engine/log.hpp"

#include "buildscene/build.hpp"
#include "core/localization_manager.hpp"
#include "core/localization_text.hpp"
#include "core/menu_manager.hpp"
#include "core/ui_click.hpp"
#include "engine/input/keys.hpp"
#include "engine/node.hpp"
#include "engine/registry.hpp"
#include "engine/ui/ui_image.hpp"
#include "engine/ui/ui_layout.hpp"
#include "engine/ui/ui_rect.hpp"
#include "engine/ui/ui_text.hpp"
#include "rewards/celvane_proj.hpp"
#include "rewards/channel_bridge.hpp"
#include "rewards/game_item_system.hpp"

namespace apsis::rewards {

namespace {
// The grid's cells in reference units: three items a row, rows from the top.
constexpr int kColumns = 3;
constexpr float kCellWidth = 200, kCellHeight = 250;
}  // namespace

void RegisterBlueprintPanelTypes(engine::Registry& registry) {
  BluePrintPanel::RegisterType(registry);
  BlueprintTemplateItem::RegisterType(registry);
}

// Fails both for a name without a blueprint and when there is no Build::main; LoadSave is reached
// only with both present.
bool LoadTemplateIntoBuild(const std::string& name) {
  const auto blueprint = CelvaneProj::Interface().GetSystem<GameItemSystem>().LoadBlueprint(name);
  if (!blueprint || !Build::main) return false;
  Build::main->LoadSave(*blueprint);
  return true;
}

// --- the panel ---

void BluePrintPanel::RegisterType(engine::Registry& registry) {
  registry.Register<BluePrintPanel>("BluePrintPanel").Op("Close", &BluePrintPanel::Close);
}

void BluePrintPanel::InitPanel() {
  SetMenuBack(true);
  FillGrid();
}

void BluePrintPanel::FillGrid() {
  engine::Node* grid = Element("Panel/BlueprintGrid");
  if (!grid) return;
  if (!engine::LoadUILayout(kItemTemplate)) {
    engine::LogError("blueprint panel: the item template {} is missing", kItemTemplate);
    return;
  }
  const auto templates = CelvaneProj::Interface().GetModel<GameItemModel>().GetBlueprintTemplates();
  // Rounds up, so a partly filled row counts: 7 templates give (7 + 2) / 3 = 3 rows, and none give
  // 0.
  const int rows = (static_cast<int>(templates.size()) + kColumns - 1) / kColumns;
  for (size_t i = 0; i < templates.size(); ++i) {
    engine::Node* node = engine::InstantiateUILayout(kItemTemplate, grid);
    auto* item = node ? node->GetComponent<BlueprintTemplateItem>() : nullptr;
    if (!item) {
      engine::LogError("blueprint panel: {} has no BlueprintTemplateItem on its root", kItemTemplate);
      return;
    }
    item->Init(templates[i]);
    // Centred rows; the last row's items stay in their columns.
    if (auto* rect = node->GetComponent<engine::UIRect>()) {
      const int col = static_cast<int>(i) % kColumns, row = static_cast<int>(i) / kColumns;
      // With 7 templates in 3 rows, item 0 lands at (-200, 250), item 4 at (0, 0) and item 6 at
      // (-200, -250).
      rect->anchoredPosition = {(col - (kColumns - 1) / 2.0f) * kCellWidth, ((rows - 1) / 2.0f - row) * kCellHeight};
    }
  }
}

void BluePrintPanel::Update() {
  if (UseKey(engine::keys::kEscape)) Close();
}

void BluePrintPanel::ShowPanel(const PanelAction& action) {
  // Set here as well as in InitPanel, because a panel shown again after HidePanel does not go
  // through InitPanel.
  SetMenuBack(true);
  BasePanel::ShowPanel(action);
  ChannelBridge::changeState(6);
}

void BluePrintPanel::HidePanel(const PanelAction& action) {
  // Cleared before the base call, which runs the action, so a panel opened by that action can set
  // the flag again and keep it.
  SetMenuBack(false);
  BasePanel::HidePanel(action);
}

void BluePrintPanel::ClosePanel(const PanelAction& action) {
  SetMenuBack(false);
  BasePanel::ClosePanel(action);
}

// --- one template ---

void BlueprintTemplateItem::RegisterType(engine::Registry& registry) {
  registry.Register<BlueprintTemplateItem>("BlueprintTemplateItem").Op("Load", &BlueprintTemplateItem::Load);
}

void BlueprintTemplateItem::Init(const BlueprintTemplate& blueprintTemplate) {
  template_ = blueprintTemplate;
  if (auto* image = node()->GetComponent<engine::UIImage>())
    image->SetTexture(std::string(kTemplateIconFolder) + template_.iconName);
  if (engine::Node* label = node()->Find("TextBlock/Text")) {
    // A template the table names follows the language; any other shows its own name.
    const std::string key = "Template." + template_.name;
    // The plain name is written first, so a label without a LocalizationText still shows it.
    if (auto* text = label->GetComponent<engine::UIText>()) text->text = template_.name;
    if (auto* localized = label->GetComponent<LocalizationText>())
      localized->key = LocalizationManager::GetInstance().GetValue(key) ? key : template_.name;
  }
  if (engine::Node* video = node()->Find("VideoImg")) video->SetActive(template_.isReward);
}

void BlueprintTemplateItem::Load() {
  // Copied because the callback may run after a video, when the item may be gone; it reaches the
  // panel by class, which does nothing once the panel is closed.
  const std::string name = template_.name;
  // The panel goes once the design is on the grid, so the player sees it.
  auto load = [name] {
    if (LoadTemplateIntoBuild(name)) HGameUI::HidePanel<BluePrintPanel>();
  };
  if (template_.isReward)
    ChannelBridge::openVideo(load);
  else
    load();
}

}  // namespace apsis::rewards
