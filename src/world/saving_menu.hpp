#pragma once
// The save/load menu of the build scene (blueprints) and the flight scene (the world's quicksaves):
// saving under the current time or a typed name, and a paged list of six entries a page from
// which the selected item is loaded or, after a confirmation, deleted. Every result and failure is
// told after the work is done.
//
// Desktop: Ctrl+S saves, Ctrl+O opens the list; while naming, typed text goes into the name, Enter
// saves and Esc cancels; in the list PageUp/PageDown and the wheel change pages, a double click on
// an entry loads it, Esc closes the list.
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
}  // namespace engine

namespace Saving {

// The scene's menu (Ref::saving), registered as the type "Saving".
class Menu : public engine::Behaviour {
 public:
  enum class Kind { Blueprints = 0, Quicksaves = 1 };
  static constexpr int savesPerPage = 6;
  static constexpr int saveWidth = 430;
  static constexpr int saveHeight = -70;
  static constexpr double kDoubleClickTime = 0.4;

  // The local time a save button names its save by; tests fix it.
  static inline std::function<std::tm()> clock;

  Kind kind = Kind::Blueprints;
  bool displayingLoadMenu = false;
  bool naming = false;
  std::string typedName;
  engine::Handle<engine::Node> saveFilesHolder;  // scene data; entries are made under it
  std::vector<engine::Handle<engine::Node>> saveFilesPool;
  std::vector<std::string> names;
  int selectedSave = -1;
  int page = 0;
  engine::ConfiguredEvent onOpenLoadMenu, onCloseMenus;

  // "yyyyMMdd_HHmmss" of the clock.
  static std::string TimeName();

  void StartSaveProcess();
  void OpenKeyboard();
  void CreateSave();
  void CloseMenus();
  void StartLoadProcess();
  void LoadSaveFiles();
  void MovePage(int change);
  void SetSelectedSave(int newSelectedSave);
  // A tap on an entry: selects it, and a second tap on it within kDoubleClickTime loads it.
  void ClickEntry(int index);
  std::string GetSelected() const;
  void LoadSelectedSave();
  // Asks first; the confirmed delete clears the selection and rebuilds the list.
  void DeleteSelectedSave();
  void DeleteConfirmed(const std::string& name);

  // The list on the message line while it is open: page, the page's names, the selection in [ ].
  void ShowListLine() const;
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
  void (Menu::*pending_)() = nullptr;
  int lastClicked_ = -1;
  double lastClickTime_ = -1;
};

// The scene's menu on a new root object, its entries under a holder of their own.
Menu* CreateMenu(Menu::Kind kind);

}  // namespace Saving

}  // namespace apsis
