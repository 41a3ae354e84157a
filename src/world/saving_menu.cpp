#include "world/saving_menu.hpp"

#include <algorithm>
#include <utility>

#include "buildscene/build.hpp"
#include "buildscene/part_grid.hpp"
#include "core/menu_manager.hpp"
#include "core/ref.hpp"
#include "core/saving_settings.hpp"
#include "engine/engine.hpp"
#include "engine/input/input.hpp"
#include "engine/log.hpp"
#include "engine/node.hpp"
#include "engine/registry.hpp"
#include "engine/ui/ui_text.hpp"
#include "flight/vessel.hpp"
#include "parts/blueprint.hpp"
#include "world/game_saver.hpp"
#include "world/world.hpp"

namespace apsis::Saving {

namespace {
constexpr engine::KeyCode kPageUp = engine::keys::kScancodeBit | 75;
constexpr engine::KeyCode kPageDown = engine::keys::kScancodeBit | 78;
}  // namespace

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
    const std::optional<std::string> written = build ? Blueprint::CreateBlueprint(name, build->GetBlueprint()) : std::nullopt;
    MenuManager::ShowMsg(written ? "已保存" : "保存失败");
    return written.has_value();
  }
  std::string error;
  const std::optional<std::string> written = World::GetWorldByName().CreateQuicksave(name, &error);
  MenuManager::ShowMsg(written ? "已保存" : error);
  return written.has_value();
}

void Menu::StartSaveProcess() {
  if (kind == Kind::Blueprints) {
    Build* build = Build::main.get();
    if (!build || !build->buildGrid || build->buildGrid->parts.empty()) return MenuManager::ShowMsg("无法保存空的场景");
  } else if (!Ref::mainVessel) {
    return MenuManager::ShowMsg("无法保存一个没有控制器的火箭");
  }
  SaveAs(TimeName());
  CloseMenus();
}

void Menu::OpenKeyboard() {
  // The backdrop keeps the scene's own keys off while a name is typed ("r" would turn a part).
  if (!naming && !displayingLoadMenu) MenuManager::OpenMenuBack(false);
  naming = true;
  typedName.clear();
  engine::Input::Main().StartTextInput();
}

void Menu::CreateSave() {
  const std::string name = typedName;
  naming = false;
  engine::Input::Main().StopTextInput();
  SaveAs(name);
  CloseMenus();
}

void Menu::CloseMenus() {
  onCloseMenus.Invoke();
  if (displayingLoadMenu || naming) MenuManager::CloseMenuBack();
  displayingLoadMenu = false;
  if (naming) engine::Input::Main().StopTextInput();
  naming = false;
  if (saveFilesHolder) saveFilesHolder->SetActive(false);
}

void Menu::StartLoadProcess() {
  onOpenLoadMenu.Invoke();
  displayingLoadMenu = true;
  MenuManager::OpenMenuBack(true);
  if (saveFilesHolder) saveFilesHolder->SetActive(true);
  LoadSaveFiles();
  MovePage(1000);
  SetSelectedSave(-1);
}

void Menu::LoadSaveFiles() {
  names = kind == Kind::Blueprints ? Blueprint::GetBlueprintNames() : World::GetWorldByName().GetQuicksavesList();
  engine::Node* holder = saveFilesHolder ? saveFilesHolder.get() : node();
  while (saveFilesPool.size() < names.size()) {
    const int n = static_cast<int>(saveFilesPool.size());
    engine::Node* entry = engine::Node::Create("Save " + std::to_string(n), holder);
    engine::Node* highlight = engine::Node::Create("Selected", entry);
    highlight->SetActive(false);
    engine::Node::Create("Name", entry)->AddComponent<engine::UIText>();
    entry->SetLocalPosition({static_cast<float>((n / savesPerPage) * saveWidth),
                             static_cast<float>((n % savesPerPage) * saveHeight), 0});
    saveFilesPool.emplace_back(entry);
  }
  for (size_t i = 0; i < saveFilesPool.size(); ++i) {
    engine::Node* entry = saveFilesPool[i].get();
    if (!entry) continue;
    if (i < names.size())
      if (auto* text = entry->child(1) ? entry->child(1)->GetComponent<engine::UIText>() : nullptr)
        text->text = names[i];
  }
  MovePage(0);
}

bool Menu::EntryShown(int i) const {
  return i >= 0 && i < static_cast<int>(names.size()) && i / savesPerPage == page;
}

void Menu::MovePage(int change) {
  const int last = names.empty() ? 0 : (static_cast<int>(names.size()) - 1) / savesPerPage;
  page = std::clamp(page + std::clamp(change, -100000, 100000), 0, last);
  if (saveFilesHolder) saveFilesHolder->SetLocalPosition({static_cast<float>(page * -saveWidth), 0, 0});
  // Off-page entries are hidden, not only moved aside: a wide window would show them, tappable.
  for (size_t i = 0; i < saveFilesPool.size(); ++i)
    if (engine::Node* entry = saveFilesPool[i].get()) entry->SetActive(EntryShown(static_cast<int>(i)));
  ShowListLine();
}

void Menu::ShowListLine() const {
  if (!displayingLoadMenu) return;
  if (names.empty()) return MenuManager::ShowMsg("没有存档", 8, true);
  const int pages = (static_cast<int>(names.size()) - 1) / savesPerPage + 1;
  std::string line = std::to_string(page + 1) + "/" + std::to_string(pages) + ":";
  for (int i = page * savesPerPage; i < std::min<int>(static_cast<int>(names.size()), (page + 1) * savesPerPage); ++i)
    line += (i == selectedSave ? "  [" : "  ") + names[static_cast<size_t>(i)] + (i == selectedSave ? "]" : "");
  MenuManager::ShowMsg(line, 8, true);
}

void Menu::SetSelectedSave(int newSelectedSave) {
  auto highlight = [this](int i, bool on) {
    if (i < 0 || i >= static_cast<int>(saveFilesPool.size())) return;
    engine::Node* entry = saveFilesPool[static_cast<size_t>(i)].get();
    if (engine::Node* mark = entry ? entry->child(0) : nullptr) mark->SetActive(on);
  };
  highlight(selectedSave, false);
  if (newSelectedSave >= static_cast<int>(names.size())) newSelectedSave = -1;
  if (newSelectedSave != -1) {
    highlight(newSelectedSave, true);
    MovePage(-1000);
    MovePage(newSelectedSave / savesPerPage);
  }
  selectedSave = newSelectedSave;
  ShowListLine();
}

void Menu::ClickEntry(int index) {
  if (!displayingLoadMenu || !EntryShown(index)) return;
  const double now = node()->engine().time();
  const bool second = index == lastClicked_ && now - lastClickTime_ <= kDoubleClickTime;
  SetSelectedSave(index);
  lastClicked_ = second ? -1 : index;
  lastClickTime_ = now;
  if (second) LoadSelectedSave();
}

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
    std::optional<Blueprint> blueprint = Blueprint::LoadBlueprint(name, &error);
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
    LoadSaveFiles();
    return;
  }
  MenuManager::ShowMsg("已加载");
  CloseMenus();
}

void Menu::DeleteSelectedSave() {
  const std::string name = GetSelected();
  if (name.empty()) return;
  engine::Handle<Menu> self(this);
  MenuManager::ShowWarning("要删除选中的存档吗？", {900, 220}, "删除", [self, name] {
    if (Menu* s = self.get()) s->DeleteConfirmed(name);
  }, "取消", nullptr, 160);
}

void Menu::DeleteConfirmed(const std::string& name) {
  const bool removed =
      kind == Kind::Blueprints ? Blueprint::DeleteBlueprint(name) : World::GetWorldByName().DeleteQuickSave(name);
  if (!removed) MenuManager::ShowMsg("删除失败");
  SetSelectedSave(-1);
  LoadSaveFiles();
}

void Menu::ReadKeys() {
  const engine::Input& input = engine::Input::Main();
  const bool ctrl = input.GetKey(engine::keys::kLeftCtrl);
  if (naming) {
    for (char c : input.inputString()) typedName += c;
    if (input.GetKeyDown(engine::keys::kBackspace) && !typedName.empty()) {
      size_t cut = typedName.size() - 1;
      while (cut > 0 && (static_cast<unsigned char>(typedName[cut]) & 0xC0) == 0x80) --cut;
      typedName.resize(cut);
    }
    // Acted on next frame: this frame's Enter or Esc must not reach the scene once the menu is shut.
    if (input.GetKeyDown(engine::keys::kReturn)) pending_ = &Menu::CreateSave;
    else if (input.GetKeyDown(engine::keys::kEscape)) pending_ = &Menu::CloseMenus;
    return;
  }
  if (ctrl && input.GetKeyDown('s')) return StartSaveProcess();
  if (ctrl && input.GetKeyDown('o')) return StartLoadProcess();
  if (!displayingLoadMenu) return;
  const bool asking = MenuManager::main && MenuManager::main->warningOpen();
  if (asking) return;
  if (input.GetKeyDown(engine::keys::kUp) && !names.empty())
    SetSelectedSave(selectedSave <= 0 ? static_cast<int>(names.size()) - 1 : selectedSave - 1);
  if (input.GetKeyDown(engine::keys::kDown) && !names.empty())
    SetSelectedSave(selectedSave + 1 >= static_cast<int>(names.size()) ? 0 : selectedSave + 1);
  if (input.GetKeyDown(kPageUp) || input.mouseScrollDelta().y > 0) MovePage(-1);
  if (input.GetKeyDown(kPageDown) || input.mouseScrollDelta().y < 0) MovePage(1);
  if (input.GetKeyDown(engine::keys::kReturn)) pending_ = &Menu::LoadSelectedSave;
  if (input.GetKeyDown(engine::keys::kEscape)) pending_ = &Menu::CloseMenus;
}

void Menu::Start() {
  if (kind != Kind::Blueprints) return;
  engine::Handle<Menu> self(this);
  Build::saveMenuSave = [self] {
    if (Menu* m = self.get()) m->StartSaveProcess();
  };
}

void Menu::Update() {
  if (void (Menu::*action)() = std::exchange(pending_, nullptr)) return (this->*action)();
  ReadKeys();
}

void Menu::OnDestroy() {
  if (Ref::saving.get() == this) Ref::saving = {};
  if (kind == Kind::Blueprints) Build::saveMenuSave = nullptr;
}

Menu* CreateMenu(Menu::Kind kind) {
  engine::Node* root = engine::Node::Create("Saving");
  root->SetActive(false);  // woken with its kind set
  Menu* menu = root->AddComponent<Menu>();
  menu->kind = kind;
  engine::Node* holder = engine::Node::Create("Save Files", root);
  holder->SetActive(false);
  menu->saveFilesHolder = engine::Handle<engine::Node>(holder);
  root->SetActive(true);
  return menu;
}

void Menu::RegisterType(engine::Registry& registry) {
  registry.Register<Menu>("Saving")
      .Enum("kind", &Menu::kind, 2)
      .Field("saveFilesHolder", &Menu::saveFilesHolder)
      .Field("onOpenLoadMenu", &Menu::onOpenLoadMenu)
      .Field("onCloseMenus", &Menu::onCloseMenus)
      .Op("StartSaveProcess", &Menu::StartSaveProcess)
      .Op("OpenKeyboard", &Menu::OpenKeyboard)
      .Op("CreateSave", &Menu::CreateSave)
      .Op("CloseMenus", &Menu::CloseMenus)
      .Op("StartLoadProcess", &Menu::StartLoadProcess)
      .Op("LoadSelectedSave", &Menu::LoadSelectedSave)
      .Op("DeleteSelectedSave", &Menu::DeleteSelectedSave)
      .Op("NextPage", engine::ArgKind::None, [](Menu& s, const engine::OpArg&) { s.MovePage(1); })
      .Op("PreviousPage", engine::ArgKind::None, [](Menu& s, const engine::OpArg&) { s.MovePage(-1); });
}

}  // namespace apsis::Saving
