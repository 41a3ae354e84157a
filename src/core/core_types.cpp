/*
 * Passes the registry on to the RegisterType of each component listed, so what a component exposes
 * to templates is kept beside its own code. UIClick is the exception: its name and its onClick
 * field are given here.
 */
#include "core/core_types.hpp"

#include "core/custom_event.hpp"
#include "core/localization_image.hpp"
#include "core/localization_text.hpp"
#include "core/main_menu.hpp"
#include "core/menu_keyboard.hpp"
#include "core/menu_manager.hpp"
#include "core/music_manager.hpp"
#include "core/post_processing_manager.hpp"
#include "core/show_main_menu_ui.hpp"
#include "core/soundtrack.hpp"
#include "core/ui_click.hpp"
#include "engine/registry.hpp"

namespace apsis {

void RegisterCoreTypes(engine::Registry& registry) {
  MenuManager::RegisterType(registry);
  // The strings are the names the registry knows, separate from the C++ identifiers, so renaming
  // the member in code does not change them.
  registry.Register<UIClick>("UIClick").Field("onClick", &UIClick::onClick);
  CustomEvent::RegisterType(registry);
  LocalizationText::RegisterType(registry);
  LocalizationImage::RegisterType(registry);
  Soundtrack::RegisterType(registry);
  MusicManager::RegisterType(registry);
  PostProcessingManager::RegisterType(registry);
  MainMenu::RegisterType(registry);
  ShowMainMenuUI::RegisterType(registry);
  MenuKeyboard::RegisterType(registry);
}

}  // namespace apsis
