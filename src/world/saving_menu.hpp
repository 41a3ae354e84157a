#pragma once
// The save/load menu of the build scene (designs) and the flight scene (the world's quicksaves):
// the panel data/UI/Saving.json (tools/make_saving_menu.py) with a paged list of six entries a
// page, a name field typed on the on-screen keyboard or the desktop's keys, and the save, load and
// delete buttons. The build scene's list begins with the shipped designs (data/Blueprints), which
// load like the player's own but are never deleted. Every result and failure is told after the
// work is done; a delete is asked first.
//
// Desktop: Ctrl+S saves under the time, Ctrl+O opens the list; while naming, typed text goes into
// the name, Enter saves and Esc stops naming; in the list ↑/↓ select, PageUp/PageDown and the
// wheel change pages, Enter or a double click loads, Esc closes.
#include <ctime>
#include <functional>
#include <string>
#include <vector>

#include "engine/component.hpp"
#include "engine/handle.hpp"
#include "engine/math.hpp"
#include "engine/registry.hpp"

namespace apsis {

namespace engine {
class Node;
class Registry;
class UIText;
}  // namespace engine

namespace Saving {

// The scene's menu (Ref::saving), registered as the type "Saving".
class Menu : public engine::Behaviour {
 public:
  enum class Kind { Blueprints = 0, Quicksaves = 1 };
  static constexpr int savesPerPage = 6;
  static constexpr int saveWidth = 430;
  static constexpr int saveHeight = -70;
  // Real seconds: the game clock stands still while the list is open.
  static constexpr double kDoubleClickTime = 0.4;
  // Bytes a typed name may reach (the file name is capped again when it is written).
  static constexpr size_t kMaxTypedBytes = 100;

  // The local time a save button names its save by; tests fix it.
  static inline std::function<std::tm()> clock;

  Kind kind = Kind::Blueprints;
  bool displayingLoadMenu = false;
  bool naming = false;
  std::string typedName;
  // --- scene data (the panel's layout) ---
  engine::Handle<engine::Node> menuPanel, saveFilesHolder, listView, buttons, keyboard, emptyText, placeholder,
      shiftKey;
  engine::Handle<engine::UIText> titleText, pageText, inputField;
  std::string saveFileTemplate;  // layout of one entry: highlight first, name second, example mark third
  std::vector<engine::Handle<engine::Node>> saveFilesPool;
  // The list: the shipped designs first (build scene), then the player's items oldest first.
  std::vector<std::string> names;
  int shippedCount = 0;
  int selectedSave = -1;
  int page = 0;
  bool shift = false;
  engine::ConfiguredEvent onOpenLoadMenu, onCloseMenus;

  // "yyyyMMdd_HHmmss" of the clock.
  static std::string TimeName();

  void StartSaveProcess();
  // Starts naming: desktop text input is on, and for a finger's tap the on-screen keyboard takes the
  // list's place.
  void OpenKeyboard();
  // Back to the list (or closed, when the list was not open), the name kept.
  void StopNaming();
  void CreateSave();
  // The panel's save button: the typed name, or the time when none was typed.
  void SaveButton();
  void CloseMenus();
  void StartLoadProcess();
  void LoadSaveFiles();
  void MovePage(int change);
  void SetSelectedSave(int newSelectedSave);
  // A tap on an entry: selects it, and a second tap on it within kDoubleClickTime loads it.
  void ClickEntry(int index);
  std::string GetSelected() const;
  bool SelectedIsShipped() const { return selectedSave >= 0 && selectedSave < shippedCount; }
  void LoadSelectedSave();
  // Asks first; the confirmed delete clears the selection and rebuilds the list.
  void DeleteSelectedSave();
  void DeleteConfirmed(const std::string& name);
  // The on-screen keyboard: a key's text (shifted once after the shift key), backspace, shift.
  void Type(const std::string& keyText);
  void Backspace();
  void Shift();

  // Whether entry i is on screen: it names an item and lies on the current page.
  bool EntryShown(int i) const;

  void Start() override;
  void Update() override;
  void OnDestroy() override;

  static void RegisterType(engine::Registry& registry);

 private:
  // Writes the save under the name; false with the message shown when it failed.
  bool SaveAs(const std::string& name);
  void ReadKeys();
  // Shows what the state says: panel, list or keyboard, page line, name field, key caps.
  void Refresh();
  void (Menu::*pending_)() = nullptr;
  bool onScreenKeys_ = true;
  int lastClicked_ = -1;
  double lastClickTime_ = -1;
};

// One entry of the list; its tap goes to the menu.
class SaveEntry : public engine::Component {
 public:
  engine::Handle<Menu> menu;
  int index = -1;
  void Click();
};

// The scene's menu from its layout (a bare menu driven by keys when the layout cannot be built).
Menu* CreateMenu(Menu::Kind kind);

}  // namespace Saving

}  // namespace apsis
