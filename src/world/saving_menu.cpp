/*
 * Runs the save and load panel, for designs or for flights as kind says. Layout buttons arrive
 * through the registered ops and keys through ReadKeys on each Update, and both lead to the same
 * methods. Those change the shared state (displayingLoadMenu, naming, typedName, page,
 * selectedSave), and Refresh carries most of it over to the nodes. LoadSaveFiles rebuilds names,
 * and pool entry i stands for names[i], so an index is good only until the next rebuild. Enter and
 * Esc wait in pending_ for one frame.
 */
#include "world/saving_menu.hpp"

#include <algorithm>
#include <filesystem>
#include <utility>

#include "buildscene/build.hpp"
#include "buildscene/part_grid.hpp"
#include "core/localization_manager.hpp"
#include "core/menu_manager.hpp"
#include "core/ref.hpp"
#include "core/saving_settings.hpp"
#include "engine/engine.hpp"
#include "engine/files.hpp"
#include "engine/input/input.hpp"
#include "engine/log.hpp"
#include "engine/node.hpp"
#include "engine/registry.hpp"
#include "engine/ui/ui_layout.hpp"
#include "engine/ui/ui_rect.hpp"
#include "engine/ui/ui_text.hpp"
#include "flight/controls/flight_commands.hpp"
#include "flight/vessel.hpp"
#include "parts/blueprint.hpp"
#include "world/game_saver.hpp"
#include "world/world.hpp"

namespace apsis::Saving {

namespace {
constexpr engine::KeyCode kPageUp = engine::keys::kScancodeBit | 75;
constexpr engine::KeyCode kPageDown = engine::keys::kScancodeBit | 78;

std::filesystem::path ShippedDesignsFolder() { return engine::files::DataDir() / "Blueprints"; }

// The designs the game ships, by name.
std::vector<std::string> ShippedDesignNames() {
  std::vector<std::string> names;
  std::error_code ec;
  // With the error_code form, a folder that cannot be opened gives an empty list instead of an
  // exception.
  for (const auto& entry : std::filesystem::directory_iterator(ShippedDesignsFolder(), ec))
    if (entry.is_regular_file(ec) && entry.path().extension() == std::string(".") + Blueprint::kExtension)
      names.push_back(entry.path().stem().string());
  // Directory order is unspecified; sorting keeps each design at a steady index.
  std::sort(names.begin(), names.end());
  return names;
}

std::optional<Blueprint> LoadShippedDesign(const std::string& name, std::string* error) {
  const std::filesystem::path path = ShippedDesignsFolder() / (name + "." + Blueprint::kExtension);
  std::string why;
  std::optional<std::string> text = engine::files::ReadText(path, &why, Blueprint::kMaxFileBytes);
  if (!text) {
    if (error) *error = "the shipped design cannot be read: " + why;
    return std::nullopt;
  }
  return Blueprint::FromText(*text, path.string(), error);
}

// Cuts text to at most max bytes at a character boundary.
void CapUtf8(std::string& text, size_t max) {
  if (text.size() <= max) return;
  // Steps back over UTF-8 continuation bytes (10xxxxxx) to the start of the character that would
  // be split. For "a" plus a three-byte character and max 3, cut goes 3, 2, 1 and only "a" is
  // kept.
  size_t cut = max;
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
  text.resize(cut);
}

void SetText(engine::UIText* text, const std::string& value) {
  if (text && text->text != value) text->text = value;
}

// The tap being handled came from the mouse, not a finger.
bool TappedByMouse() {
  const auto touches = engine::Input::Main().touches();
  // all_of is true for an empty list, hence the separate test for no touches.
  return !touches.empty() && std::all_of(touches.begin(), touches.end(), [](const engine::Touch& t) { return t.mouse; });
}

void Place(engine::Node* node, engine::Vec2 at) {
  if (auto* rect = node->GetComponent<engine::UIRect>()) rect->anchoredPosition = at;
  else node->SetLocalPosition({at.x, at.y, 0});
}
}  // namespace

// The fields run from year to second with leading zeros, so sorting these names as text also sorts
// them by time. A set clock replaces the system time.
std::string Menu::TimeName() {
  std::tm local{};
  if (clock) {
    local = clock();
  } else {
    const std::time_t now = std::time(nullptr);
    localtime_r(&now, &local);
  }
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%d_%H%M%S", &local);
  return text;
}

bool Menu::SaveAs(const std::string& name) {
  if (kind == Kind::Blueprints) {
    Build* build = Build::main.get();
    // Without a build scene the result is empty and is reported like a failed write.
    const std::optional<std::string> written = build ? Blueprint::CreateBlueprint(name, build->GetBlueprint()) : std::nullopt;
    if (written) engine::LogInfo("Saved the design as {}", *written);
    MenuManager::ShowMsg(written ? "已保存" : "保存失败");
    return written.has_value();
  }
  std::string error;
  const std::optional<std::string> written = World::GetWorldByName().CreateQuicksave(name, &error);
  if (written) engine::LogInfo("Saved the flight as {}", *written);
  MenuManager::ShowMsg(written ? "已保存" : error);
  return written.has_value();
}

// Saves under a time name, refusing first when there is nothing to save: a design without parts,
// or a flight without a main vessel.
void Menu::StartSaveProcess() {
  if (kind == Kind::Blueprints) {
    Build* build = Build::main.get();
    if (!build || !build->buildGrid || build->buildGrid->parts.empty()) return MenuManager::ShowMsg("无法保存空的场景");
  } else if (!Ref::mainVessel) {
    return MenuManager::ShowMsg("无法保存一个没有控制器的火箭");
  }
  // SaveAs has already told the player how it went, so the menus close on success and failure
  // alike.
  SaveAs(TimeName());
  CloseMenus();
}

void Menu::OpenKeyboard() {
  // The backdrop keeps the scene's own keys off while a name is typed ("r" would turn a part).
  if (!naming && !displayingLoadMenu) MenuManager::OpenMenuBack(false);
  // Started only on the way into naming; StopNaming or CloseMenus stops it again. A second call
  // while naming only refreshes.
  if (!naming) engine::Input::Main().StartTextInput();
  // The on-screen keys are for fingers: a mouse click leaves the typing to the desktop's keys, the
  // list and its buttons in view.
  if (!naming) onScreenKeys_ = !TappedByMouse();
  naming = true;
  Refresh();
}

// With the list open only the typing ends, and typedName stays for SaveButton to use. Without the
// list the naming was all that was open, so everything closes and the text is cleared.
void Menu::StopNaming() {
  if (!displayingLoadMenu) return CloseMenus();
  if (naming) engine::Input::Main().StopTextInput();
  naming = false;
  shift = false;
  Refresh();
}

void Menu::CreateSave() {
  const std::string name = typedName;
  SaveAs(name);
  CloseMenus();
}

void Menu::SaveButton() {
  // An empty name line means a time name, with the checks of StartSaveProcess.
  if (typedName.empty()) return StartSaveProcess();
  CreateSave();
}

void Menu::CloseMenus() {
  onCloseMenus.Invoke();
  // Both flags are read before they are cleared below. CloseMenus also runs after a save made with
  // no panel open, and then neither the backdrop nor the text input may be touched.
  if (displayingLoadMenu || naming) MenuManager::CloseMenuBack();
  displayingLoadMenu = false;
  if (naming) engine::Input::Main().StopTextInput();
  naming = false;
  shift = false;
  typedName.clear();
  Refresh();
}

void Menu::StartLoadProcess() {
  onOpenLoadMenu.Invoke();
  // Naming has already opened a backdrop, and one serves both states: CloseMenus closes it once.
  if (!displayingLoadMenu && !naming) {
    MenuManager::OpenMenuBack(true);
    // What the line said is done with, and the paused clock would hold it over the panel's title.
    MenuManager::HideMsg();
  }
  displayingLoadMenu = true;
  LoadSaveFiles();
  // A step meant to exceed the number of pages; the clamp in MovePage stops it at the last page,
  // so the panel opens at the end of the list.
  MovePage(1000);
  SetSelectedSave(-1);
}

void Menu::LoadSaveFiles() {
  lastClicked_ = -1;  // a rebuilt list may hold another item at the index tapped last
  names.clear();
  shippedCount = 0;
  // Shipped designs come first, so an index below shippedCount is enough to tell them from the
  // player's own.
  if (kind == Kind::Blueprints) {
    names = ShippedDesignNames();
    shippedCount = static_cast<int>(names.size());
    for (std::string& name : Blueprint::GetBlueprintNames()) names.push_back(std::move(name));
  } else {
    names = World::GetWorldByName().GetQuicksavesList();
  }
  engine::Node* holder = saveFilesHolder ? saveFilesHolder.get() : node();
  // The pool grows but never shrinks. Going from 12 names to 5 leaves 7 spare entries, which the
  // MovePage at the end hides.
  while (saveFilesPool.size() < names.size()) {
    const int n = static_cast<int>(saveFilesPool.size());
    engine::Node* entry = saveFileTemplate.empty() ? nullptr : engine::InstantiateUILayout(saveFileTemplate, holder);
    if (!entry) {  // keys still reach every item
      entry = engine::Node::Create("Save " + std::to_string(n), holder);
      // The order of the children matters: SetSelectedSave switches child 0 as the selection mark,
      // and child 1 holds the name. A layout template needs the same order, with the shipped mark
      // as child 2.
      engine::Node::Create("Selected", entry)->SetActive(false);
      engine::Node::Create("Name", entry)->AddComponent<engine::UIText>();
    }
    SaveEntry* tap = entry->GetComponent<SaveEntry>();
    if (!tap) tap = entry->AddComponent<SaveEntry>();
    tap->menu = engine::Handle<Menu>(this);
    // Fixed for the entry's life, since a rebuild changes the text of entry n and not its place.
    tap->index = n;
    // Pages lie side by side and entries run down within a page. If savesPerPage were 8, entry 10
    // would sit one saveWidth across and two saveHeight down.
    Place(entry, {static_cast<float>((n / savesPerPage) * saveWidth), static_cast<float>((n % savesPerPage) * saveHeight)});
    saveFilesPool.emplace_back(entry);
  }
  for (size_t i = 0; i < saveFilesPool.size() && i < names.size(); ++i) {
    engine::Node* entry = saveFilesPool[i].get();
    if (!entry) continue;
    if (engine::Node* name = entry->child(1)) SetText(name->GetComponent<engine::UIText>(), names[i]);
    if (engine::Node* mark = entry->child(2)) mark->SetActive(static_cast<int>(i) < shippedCount);
  }
  // Moves no page by itself, but brings page back into range if the list got shorter, and sets
  // which entries are shown.
  MovePage(0);
}

bool Menu::EntryShown(int i) const {
  // The test for a negative i is needed because integer division rounds toward zero: -1 / 8 is 0,
  // which would pass as the first page.
  return i >= 0 && i < static_cast<int>(names.size()) && i / savesPerPage == page;
}

void Menu::MovePage(int change) {
  // Index of the last page: at 8 a page, 16 names give (16 - 1) / 8 = 1 and 17 names give 2.
  const int last = names.empty() ? 0 : (static_cast<int>(names.size()) - 1) / savesPerPage;
  // The inner clamp keeps the sum from overflowing an int, whatever step is asked for; the outer
  // one keeps page within the list.
  page = std::clamp(page + std::clamp(change, -100000, 100000), 0, last);
  if (engine::Node* holder = saveFilesHolder.get()) {
    auto* rect = holder->GetComponent<engine::UIRect>();
    // Only x slides with the page; the holder keeps the y it already has.
    const float y = rect ? rect->anchoredPosition.y : holder->localPosition().y;
    Place(holder, {static_cast<float>(page * -saveWidth), y});
  }
  // Off-page entries are hidden, not only moved aside: a wide window would show them, tappable.
  for (size_t i = 0; i < saveFilesPool.size(); ++i)
    if (engine::Node* entry = saveFilesPool[i].get()) entry->SetActive(EntryShown(static_cast<int>(i)));
  Refresh();
}

void Menu::Refresh() {
  const bool open = displayingLoadMenu || naming;
  if (engine::Node* panel = menuPanel.get()) panel->SetActive(open);
  // A closed panel is only hidden. Its contents may be out of date until the Refresh that opens it
  // sets them.
  if (!open) return;
  const bool keys = naming && onScreenKeys_;
  if (engine::Node* n = listView.get()) n->SetActive(!keys);
  if (engine::Node* n = buttons.get()) n->SetActive(!keys);
  if (engine::Node* n = keyboard.get()) n->SetActive(keys);
  if (engine::Node* n = emptyText.get()) n->SetActive(names.empty());
  if (engine::Node* n = placeholder.get()) n->SetActive(typedName.empty() && !naming);
  SetText(inputField.get(), naming ? typedName + "|" : typedName);
  SetText(titleText.get(), Tr(kind == Kind::Blueprints ? "设计" : "存档"));
  // An empty list still counts as one page and reads "1/1".
  const int pages = names.empty() ? 1 : (static_cast<int>(names.size()) - 1) / savesPerPage + 1;
  SetText(pageText.get(), std::to_string(page + 1) + "/" + std::to_string(pages));
  if (engine::Node* n = keyboard.get())
    for (size_t i = 0; i < n->childCount(); ++i) {
      engine::Node* key = n->child(i);
      const std::string& name = key->name();
      // Only keys named "Key a" to "Key z" change their label with shift; other keys keep theirs.
      if (name.size() != 5 || name.compare(0, 4, "Key ") != 0 || name[4] < 'a' || name[4] > 'z') continue;
      if (engine::Node* label = key->childCount() > 1 ? key->child(1) : nullptr)
        SetText(label->GetComponent<engine::UIText>(), std::string(1, shift ? static_cast<char>(name[4] - 'a' + 'A') : name[4]));
    }
  if (engine::Node* n = shiftKey.get())
    if (engine::Node* glow = n->childCount() > 0 ? n->child(0) : nullptr) glow->SetActive(shift);
}

void Menu::SetSelectedSave(int newSelectedSave) {
  auto highlight = [this](int i, bool on) {
    // Checked against the pool and not names: the old selection may lie past the end of a list
    // that has become shorter, and its mark must still go out.
    if (i < 0 || i >= static_cast<int>(saveFilesPool.size())) return;
    engine::Node* entry = saveFilesPool[static_cast<size_t>(i)].get();
    if (engine::Node* mark = entry ? entry->child(0) : nullptr) mark->SetActive(on);
  };
  highlight(selectedSave, false);
  if (newSelectedSave >= static_cast<int>(names.size())) newSelectedSave = -1;
  if (newSelectedSave != -1) {
    highlight(newSelectedSave, true);
    // MovePage takes a step, not a page number, so this goes back to page 0 first. At 8 a page,
    // item 17 is then reached by a step of 17 / 8 = 2.
    MovePage(-1000);
    MovePage(newSelectedSave / savesPerPage);
  }
  selectedSave = newSelectedSave;
}

void Menu::ClickEntry(int index) {
  // Ignores taps while the list is closed, while the on-screen keys stand in its place, and on
  // entries of another page.
  if (!displayingLoadMenu || (naming && onScreenKeys_) || !EntryShown(index)) return;
  if (naming) StopNaming();  // typing at the desktop's keys with the list in view: a click picks an item
  // Unscaled time, because a paused game clock would make any two clicks look simultaneous.
  const double now = node()->engine().unscaledTime();
  const bool second = index == lastClicked_ && now - lastClickTime_ <= kDoubleClickTime;
  SetSelectedSave(index);
  // Forgotten after a double click, so a quick third click starts a new pair instead of loading
  // again.
  lastClicked_ = second ? -1 : index;
  lastClickTime_ = now;
  if (second) LoadSelectedSave();
}

// An empty string means that nothing is selected; loading and deleting both stop on it.
std::string Menu::GetSelected() const {
  return selectedSave >= 0 && selectedSave < static_cast<int>(names.size()) ? names[static_cast<size_t>(selectedSave)]
                                                                            : std::string();
}

void Menu::LoadSelectedSave() {
  const std::string name = GetSelected();
  if (name.empty()) return;
  std::string error;
  bool loaded = false;
  if (kind == Kind::Blueprints) {
    std::optional<Blueprint> blueprint =
        SelectedIsShipped() ? LoadShippedDesign(name, &error) : Blueprint::LoadBlueprint(name, &error);
    if (blueprint && Build::main) {
      Build::main->LoadSave(*blueprint);
      loaded = true;
    }
  } else if (std::optional<GameSaver::Quicksave> save = World::GetWorldByName().LoadQuickSave(name, &error)) {
    loaded = GameSaver::LoadGame(*save, &error);
  }
  if (!loaded) {
    engine::LogError("{} could not be loaded: {}", name, error.empty() ? "it is gone" : error);
    MenuManager::ShowMsg("加载失败");
    // The file may have gone since the list was made, so the list is read again. The selection is
    // dropped first, as its index could then point at another save. The panel stays open.
    SetSelectedSave(-1);
    LoadSaveFiles();
    return;
  }
  engine::LogInfo("Loaded {}", name);
  MenuManager::ShowMsg("已加载");
  CloseMenus();
}

void Menu::DeleteSelectedSave() {
  const std::string name = GetSelected();
  if (name.empty()) return;
  if (SelectedIsShipped()) return MenuManager::ShowMsg("示例设计不能删除");
  // The answer comes later, when the menu may be gone or another item selected. The handle then
  // gives null, and the copied name is still the one the player was asked about.
  engine::Handle<Menu> self(this);
  MenuManager::ShowWarning("要删除选中的存档吗？", {900, 220}, "删除", [self, name] {
    if (Menu* s = self.get()) s->DeleteConfirmed(name);
  }, "取消", nullptr, 160);
}

void Menu::DeleteConfirmed(const std::string& name) {
  const bool removed =
      kind == Kind::Blueprints ? Blueprint::DeleteBlueprint(name) : World::GetWorldByName().DeleteQuickSave(name);
  if (!removed) MenuManager::ShowMsg("删除失败");
  // Removing an item moves the later ones up, so a kept index would select the neighbour.
  SetSelectedSave(-1);
  LoadSaveFiles();
}

void Menu::Type(const std::string& keyText) {
  if (!naming) return;
  std::string add = keyText;
  // Shift changes single letters a to z only, and any key typed uses it up.
  if (shift && add.size() == 1 && add[0] >= 'a' && add[0] <= 'z') add[0] = static_cast<char>(add[0] - 'a' + 'A');
  shift = false;
  typedName += add;
  CapUtf8(typedName, kMaxTypedBytes);
  Refresh();
}

void Menu::Backspace() {
  if (!naming || typedName.empty()) return;
  // Removes a whole UTF-8 character: for "a" plus a three-byte character, cut goes from 3 to 1 and
  // "a" remains.
  size_t cut = typedName.size() - 1;
  while (cut > 0 && (static_cast<unsigned char>(typedName[cut]) & 0xC0) == 0x80) --cut;
  typedName.resize(cut);
  Refresh();
}

void Menu::Shift() {
  shift = !shift;
  Refresh();
}

void Menu::ReadKeys() {
  const engine::Input& input = engine::Input::Main();
  // Pressed or let go this frame counts too: a quick chord can come and go within one frame's events.
  const engine::KeyCode c = engine::keys::kLeftCtrl;
  const bool ctrl = input.GetKey(c) || input.GetKeyDown(c) || input.GetKeyUp(c);
  // While a name is typed the shortcuts and list keys below are not reached, so arrows and Ctrl+S
  // do nothing here.
  if (naming) {
    if (!input.inputString().empty()) {
      typedName += input.inputString();
      CapUtf8(typedName, kMaxTypedBytes);
      Refresh();
    }
    // Comes after the typed text, so a letter and a Backspace in one frame cancel out.
    if (input.GetKeyDown(engine::keys::kBackspace)) Backspace();
    // Acted on next frame: this frame's Enter or Esc must not reach the scene once the menu is shut.
    if (input.GetKeyDown(engine::keys::kReturn)) pending_ = &Menu::CreateSave;
    else if (input.GetKeyDown(engine::keys::kEscape)) pending_ = &Menu::StopNaming;
    return;
  }
  if (ctrl && input.GetKeyDown('s')) return StartSaveProcess();
  if (ctrl && input.GetKeyDown('o')) return StartLoadProcess();
  if (!displayingLoadMenu) return;
  const bool asking = MenuManager::main && MenuManager::main->warningOpen();
  // An open question keeps the list still, so the Enter that answers it does not also load the
  // selected save.
  if (asking) return;
  // Wraps round: from the first item, or with nothing selected (-1), Up goes to the last.
  if (input.GetKeyDown(engine::keys::kUp) && !names.empty())
    SetSelectedSave(selectedSave <= 0 ? static_cast<int>(names.size()) - 1 : selectedSave - 1);
  // From the last item Down goes to 0, and from -1 it also gives 0.
  if (input.GetKeyDown(engine::keys::kDown) && !names.empty())
    SetSelectedSave(selectedSave + 1 >= static_cast<int>(names.size()) ? 0 : selectedSave + 1);
  if (input.GetKeyDown(kPageUp) || input.mouseScrollDelta().y > 0) MovePage(-1);
  if (input.GetKeyDown(kPageDown) || input.mouseScrollDelta().y < 0) MovePage(1);
  if (input.GetKeyDown(engine::keys::kReturn)) pending_ = &Menu::LoadSelectedSave;
  // With Enter and Esc in the same frame, this later assignment wins and the menu closes without
  // loading.
  if (input.GetKeyDown(engine::keys::kEscape)) pending_ = &Menu::CloseMenus;
}

void Menu::Start() {
  // The buttons reach the scene's menu (Ref::saving), whichever is there when they are pressed.
  auto save = [] {
    if (Menu* m = Ref::saving.get()) m->StartSaveProcess();
  };
  auto load = [] {
    if (Menu* m = Ref::saving.get()) m->StartLoadProcess();
  };
  if (kind == Kind::Blueprints) {
    Build::saveMenuSave = save;
    Build::saveMenuLoad = load;
  } else {
    FlightCommands::saveMenuSave = save;
    FlightCommands::saveMenuLoad = load;
  }
  Refresh();
}

void Menu::Update() {
  // pending_ is emptied before the call, so the action runs once. The keys of this frame are not
  // read.
  if (void (Menu::*action)() = std::exchange(pending_, nullptr)) return (this->*action)();
  ReadKeys();
}

void Menu::OnDestroy() {
  // Cleared only if it still names this menu; another one may have taken the place already.
  if (Ref::saving.get() == this) Ref::saving = {};
  if (kind == Kind::Blueprints) {
    Build::saveMenuSave = nullptr;
    Build::saveMenuLoad = nullptr;
  } else {
    FlightCommands::saveMenuSave = nullptr;
    FlightCommands::saveMenuLoad = nullptr;
  }
}

void SaveEntry::Click() {
  if (Menu* m = menu.get()) m->ClickEntry(index);
}

Menu* CreateMenu(Menu::Kind kind) {
  engine::Node* root = engine::InstantiateUILayout("Saving");
  Menu* menu = root ? root->GetComponent<Menu>() : nullptr;
  if (!menu) {
    // The bare menu has none of the layout's nodes, which is why Refresh and MovePage test each
    // handle before using it.
    engine::LogError("The Saving layout has no Saving menu; saves are reached by keys only");
    if (root) engine::DestroyImmediate(root);
    root = engine::Node::Create("Saving");
    menu = root->AddComponent<Menu>();
  }
  // Must be set before Start, which chooses by kind whose save and load hooks to fill.
  menu->kind = kind;
  return menu;
}

void Menu::RegisterType(engine::Registry& registry) {
  registry.Register<SaveEntry>("SaveEntry").Op("Click", &SaveEntry::Click);
  // Layouts reach the fields and ops by these strings, so renaming one here means renaming it in
  // the layouts too.
  registry.Register<Menu>("Saving")
      .Enum("kind", &Menu::kind, 2)
      .Field("menuPanel", &Menu::menuPanel)
      .Field("saveFilesHolder", &Menu::saveFilesHolder)
      .Field("saveFileTemplate", &Menu::saveFileTemplate)
      .Field("listView", &Menu::listView)
      .Field("buttons", &Menu::buttons)
      .Field("keyboard", &Menu::keyboard)
      .Field("emptyText", &Menu::emptyText)
      .Field("placeholder", &Menu::placeholder)
      .Field("shiftKey", &Menu::shiftKey)
      .Field("titleText", &Menu::titleText)
      .Field("pageText", &Menu::pageText)
      .Field("inputField", &Menu::inputField)
      .Field("onOpenLoadMenu", &Menu::onOpenLoadMenu)
      .Field("onCloseMenus", &Menu::onCloseMenus)
      .Op("StartSaveProcess", &Menu::StartSaveProcess)
      .Op("OpenKeyboard", &Menu::OpenKeyboard)
      .Op("CreateSave", &Menu::CreateSave)
      .Op("SaveButton", &Menu::SaveButton)
      .Op("CloseMenus", &Menu::CloseMenus)
      .Op("StartLoadProcess", &Menu::StartLoadProcess)
      .Op("LoadSelectedSave", &Menu::LoadSelectedSave)
      .Op("DeleteSelectedSave", &Menu::DeleteSelectedSave)
      .Op("Type", engine::ArgKind::Text, [](Menu& s, const engine::OpArg& a) { s.Type(a.s); })
      .Op("Backspace", &Menu::Backspace)
      .Op("Shift", &Menu::Shift)
      .Op("NextPage", engine::ArgKind::None, [](Menu& s, const engine::OpArg&) { s.MovePage(1); })
      .Op("PreviousPage", engine::ArgKind::None, [](Menu& s, const engine::OpArg&) { s.MovePage(-1); });
}

}  // namespace apsis::Saving
