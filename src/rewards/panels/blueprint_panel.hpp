#pragma once
// The ready-made designs over the build scene: one item per template, which loads it into the
// build grid (a reward template after a rewarded video), and the button that opens the panel.
#include "engine/component.hpp"
#include "rewards/game_models.hpp"
#include "rewards/panels/open_panel_buttons.hpp"
#include "rewards/panels/reward_panels.hpp"

namespace apsis::rewards {

class BluePrintPanel : public BasePanel {
 public:
  APSIS_PANEL_NAME(BluePrintPanel)
  static constexpr const char* kItemTemplate = "Celvane/UI/BlueprintTemplateItem";
  static void RegisterType(engine::Registry& registry);
  void InitPanel() override;
  void ShowPanel(const PanelAction& action = {}) override;
  void HidePanel(const PanelAction& action = {}) override;
  void ClosePanel(const PanelAction& action = {}) override;
  void Close() { ClosePanel(); }
  // Esc closes it.
  void Update() override;

 private:
  void FillGrid();
};

class BlueprintTemplateItem : public engine::Behaviour {
 public:
  static void RegisterType(engine::Registry& registry);
  void Init(const BlueprintTemplate& blueprintTemplate);
  // The item's button: a reward template loads once its video is earned, the others at once.
  void Load();
  const BlueprintTemplate& blueprintTemplate() const { return template_; }

 private:
  BlueprintTemplate template_;
};

// The types above, for the layouts.
void RegisterBlueprintPanelTypes(engine::Registry& registry);

// Loads a template by name into the build scene's grid; false (logged) when there is none.
bool LoadTemplateIntoBuild(const std::string& name);

}  // namespace apsis::rewards
