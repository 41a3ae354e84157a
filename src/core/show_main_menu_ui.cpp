/*
 * Shows the menu interface a fixed delay after activation and hides it on deactivation.
 */
#include "core/show_main_menu_ui.hpp"

#include "engine/node.hpp"
#include "engine/registry.hpp"

namespace apsis {

void ShowMainMenuUI::OnEnable() {
  Invoke("Show", kDelay, [this] {
    if (_mainMenuUI) _mainMenuUI->SetActive(true);
  });
}

void ShowMainMenuUI::OnDisable() {
  // Without this, a reveal still waiting would show the interface after it was hidden.
  CancelInvoke("Show");
  if (_mainMenuUI) _mainMenuUI->SetActive(false);
}

void ShowMainMenuUI::RegisterType(engine::Registry& registry) {
  registry.Register<ShowMainMenuUI>("ShowMainMenuUI").Field("_mainMenuUI", &ShowMainMenuUI::_mainMenuUI);
}

}  // namespace apsis
