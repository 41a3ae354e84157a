#pragma once
// Buttons that open a reward panel, and the main menu's hook. An Open*PanelBtn attaches itself to
// the button on its own node (its UIClick); on a node without one it does nothing.
#include "engine/component.hpp"
#include "rewards/panels/base_panel.hpp"

namespace apsis::engine {
class Registry;
}

namespace apsis::rewards {

class OpenPanelBtnBase : public engine::Behaviour {
 public:
  void Awake() override;
  virtual void Open() = 0;
};

template <typename Panel>
class OpenPanelBtn : public OpenPanelBtnBase {
 public:
  void Open() override { HGameUI::ShowPanel<Panel>(); }
};

class BluePrintPanel;
class BuildTutorialPanel;
class CheckInPanel;
class GamePropPanel;
class TaskPanel;
using OpenBlueprintPanelBtn = OpenPanelBtn<BluePrintPanel>;
using OpenBuildTutorialPanelBtn = OpenPanelBtn<BuildTutorialPanel>;
using OpenCheckInPanelBtn = OpenPanelBtn<CheckInPanel>;
using OpenGamePropPanelBtn = OpenPanelBtn<GamePropPanel>;
using OpenTaskPanelBtn = OpenPanelBtn<TaskPanel>;

// On the main menu: opens the check-in panel at the menu's start when a check-in is due.
class MainMenuPanel : public engine::Behaviour {
 public:
  void Start() override;
};

void RegisterOpenPanelButtons(engine::Registry& registry);

}  // namespace apsis::rewards
