/*
 * Connects panel openers to the buttons on their nodes and registers them for the layouts. On
 * Awake an opener appends a call to its node's UIClick, and a tap then reaches Open, which shows
 * the panel through HGameUI.
 */
#include "rewards/panels/open_panel_buttons.hpp"

#include "core/ui_click.hpp"
#include "engine/node.hpp"
#include "engine/registry.hpp"
#include "rewards/panels/blueprint_panel.hpp"
#include "rewards/panels/build_tutorial_panel.hpp"
#include "rewards/panels/reward_panels.hpp"

namespace apsis::rewards {

void OpenPanelBtnBase::Awake() {
  // Without a button the opener is still there for events to call (the main menu's tutorial).
  auto* click = node()->GetComponent<UIClick>();
  if (!click) return;
  // The call is bound by name, so "Open" must match the operation RegisterButton gives each opener
  // type; it is appended, so calls already set on the button stay.
  engine::BoundCall call;
  call.target = node();
  call.component = typeName();
  call.operation = "Open";
  click->onClick.calls.push_back(std::move(call));
}

void MainMenuPanel::Start() { CheckInPanel::OnMainMenuStart(); }

namespace {
template <typename Btn>
void RegisterButton(engine::Registry& registry, const char* name) {
  registry.Register<Btn>(name).Op("Open", &Btn::Open);
}
}  // namespace

void RegisterOpenPanelButtons(engine::Registry& registry) {
  RegisterButton<OpenBlueprintPanelBtn>(registry, "OpenBlueprintPanelBtn");
  RegisterButton<OpenBuildTutorialPanelBtn>(registry, "OpenBuildTutorialPanelBtn");
  RegisterButton<OpenCheckInPanelBtn>(registry, "OpenCheckInPanelBtn");
  RegisterButton<OpenGamePropPanelBtn>(registry, "OpenGamePropPanelBtn");
  RegisterButton<OpenTaskPanelBtn>(registry, "OpenTaskPanelBtn");
  registry.Register<MainMenuPanel>("MainMenuPanel");
}

}  // namespace apsis::rewards
