/*
 * Carries out the flight scene's button commands on the controlled vessel, the vessel picked on
 * the map, or the whole vessel list. Time warp, relaunching and leaving are passed straight to the
 * controller, while recovery, clearing debris and destroying a vessel are handled here. Recovery
 * takes two steps: the menu is opened and filled with the selected vessel's milestones, then
 * completing or cancelling closes it and brings the flight controls back. The selection is looked
 * up afresh in each step, so a later step must not rely on what an earlier one found.
 */
#include "flight/controls/flight_commands.hpp"

#include <algorithm>

#include "core/input_controller.hpp"
#include "core/localization_manager.hpp"
#include "core/menu_manager.hpp"
#include "core/ref.hpp"
#include "engine/node.hpp"
#include "engine/registry.hpp"
#include "engine/render/screen.hpp"
#include "engine/ui/ui_text.hpp"
#include "flight/controller.hpp"
#include "flight/modules/move_module.hpp"
#include "flight/part.hpp"
#include "flight/parts_manager.hpp"
#include "flight/vessel.hpp"
#include "parts/utility.hpp"

namespace apsis {

// Save and Load are static callbacks, not methods, so they are wrapped in lambdas that ignore the
// component and do nothing while the callback is unset.
void FlightCommands::RegisterType(engine::Registry& registry) {
  registry.Register<FlightCommands>("FlightCommands")
      .Field("controlsGroup", &FlightCommands::controlsGroup)
      .Field("recoverMenuHolder", &FlightCommands::recoverMenuHolder)
      .Field("recoverTitle", &FlightCommands::recoverTitle)
      .Field("recoverColumn1", &FlightCommands::recoverColumn1)
      .Field("recoverColumn2", &FlightCommands::recoverColumn2)
      .Op("ToggleThrottle", &FlightCommands::ToggleThrottle)
      .Op("StartRecovery", &FlightCommands::StartRecovery)
      .Op("CompleteRecovery", &FlightCommands::CompleteRecovery)
      .Op("CancelRecovery", &FlightCommands::CancelRecovery)
      .Op("AskEliminateDebris", &FlightCommands::AskEliminateDebris)
      .Field("dropdownMenuAnimation", &FlightCommands::dropdownMenuAnimation)
      .Op("DestroySelectedVessel", &FlightCommands::DestroySelectedVessel)
      .Op("ToggleDropdownMenu", &FlightCommands::ToggleDropdownMenu)
      .Op("CloseDropdownMenu", &FlightCommands::CloseDropdownMenu)
      .Op("AccelerateTime", &FlightCommands::AccelerateTime)
      .Op("DecelerateTime", &FlightCommands::DecelerateTime)
      .Op("Relaunch", &FlightCommands::Relaunch)
      .Op("BuildNew", &FlightCommands::BuildNew)
      .Op("AskExit", &FlightCommands::AskExit)
      .Op("ToggleMap", &FlightCommands::ToggleMap)
      .Op("Save", engine::ArgKind::None, [](FlightCommands&, const engine::OpArg&) { if (saveMenuSave) saveMenuSave(); })
      .Op("Load", engine::ArgKind::None, [](FlightCommands&, const engine::OpArg&) { if (saveMenuLoad) saveMenuLoad(); });
}

// Null stands for no controller, no map callback or nothing selected alike, so callers need a
// single test.
Vessel* FlightCommands::SelectedVessel() {
  Controller* controller = Controller::Main();
  return controller && controller->map.selectedVessel ? controller->map.selectedVessel() : nullptr;
}

void FlightCommands::ToggleDropdownMenu() {
  // The target time doubles as the open or closed state. As the target is compared and not the
  // menu's current place, a press while the menu is still moving turns it round.
  if (MoveModule* menu = dropdownMenuAnimation.get())
    menu->SetTargetTime(menu->targetTime.floatValue() == 0 ? kDropdownOpen : 0);
}

void FlightCommands::ToggleMap() {
  CloseDropdownMenu();
  Controller* controller = Controller::Main();
  if (controller && controller->map.toggle) controller->map.toggle();
}

void FlightCommands::CloseDropdownMenu() {
  if (MoveModule* menu = dropdownMenuAnimation.get()) menu->SetTargetTime(0);
}

void FlightCommands::AccelerateTime() {
  if (Controller* c = Controller::Main()) c->AccelerateTime();
}

void FlightCommands::DecelerateTime() {
  if (Controller* c = Controller::Main()) c->DecelerateTime();
}

void FlightCommands::Relaunch() {
  if (Controller* c = Controller::Main()) c->Relaunch();
}

void FlightCommands::BuildNew() {
  if (Controller* c = Controller::Main()) c->BuildNew();
}

void FlightCommands::AskExit() {
  if (Controller* c = Controller::Main()) c->AskExitGameScene();
}

void FlightCommands::ToggleThrottle() {
  if (Ref::timeWarping) {
    MenuManager::ShowMsg("时间扭曲时无法切换节流阀");
    return;
  }
  Vessel* mainVessel = Ref::mainVessel.get();
  if (!mainVessel || !mainVessel->throttle) return;
  if (!mainVessel->controlAuthority) {
    MenuManager::ShowMsg("无法控制");
    return;
  }
  // A copy, so the sound test further down still reads the throttle as it was before the switch.
  const VesselThrottle old = *mainVessel->throttle;
  mainVessel->SetThrottle(VesselThrottle::Make(!old.throttleOn, old.throttleRaw));
  InputController* input = Ref::inputController.get();
  if (!input) return;
  if (engine::Node* hint = input->instructionToggleThrottleHolder.get(); hint && hint->activeSelf()) {
    hint->SetActive(false);
    input->CheckAllInstructions();
  }
  // With the throttle open and an engine on, the engines are heard instead.
  bool engineHeard = false;
  if (old.throttleRaw > 0 && mainVessel->partsManager)
    for (const Part* p : mainVessel->partsManager->parts)
      if (p && p->HasEngineModule()) engineHeard = true;
  if (!engineHeard) input->PlayClickSound(0.6f);
}

// The tests run from the lowest height up, and each looks at the size left by the one before. With
// 5, 10 and 15 km reached, the first test drops 5 km; two entries remain, so 10 km stays beside 15
// km. The texts are compared whole, so a reworded milestone is no longer recognised here.
std::vector<std::string> FlightCommands::RecoveryList(std::vector<std::string> list) {
  auto has = [&](const char* m) { return std::find(list.begin(), list.end(), m) != list.end(); };
  auto drop = [&](const char* m) { list.erase(std::remove(list.begin(), list.end(), m), list.end()); };
  if (has("到达10千米高度.") && list.size() > 2) drop("到达5千米高度.");
  if (has("到达15千米高度.") && list.size() > 2) drop("到达10千米高度.");
  if (has("通过了卡门线，离开了大气层，进入了太空.") && list.size() > 2) drop("到达15千米高度.");
  return list;
}

// A plain milestone counts as three lines. In two columns the count may stand at 24 and still let
// one more in, so a column takes nine (0, 3, up to 24) and the tenth starts the next. One column
// takes eighteen, the last one starting at 51.
FlightCommands::Columns FlightCommands::RecoveryColumns(const std::vector<std::string>& list, bool twoColumns) {
  Columns out;
  std::string* column = &out.first;
  const int limit = twoColumns ? kTwoColumnLines : kOneColumnLines;
  int lines = 0;
  for (const std::string& milestone : list) {
    // Tested only between milestones, so an entry is never split over two columns; a column may
    // run past the limit by the length of its last entry.
    if (lines > limit) {
      if (!twoColumns || column == &out.second) break;
      column = &out.second;
      lines = 0;
    }
    *column += "- ";
    for (char c : milestone) {
      // A slash inside a milestone is a line break worth two lines, so an entry with one slash
      // counts five lines in all.
      if (c == '/') {
        *column += "\n \n ";
        lines += 2;
      } else {
        *column += c;
      }
    }
    *column += "\n \n \n";
    lines += 3;
  }
  return out;
}

void FlightCommands::StartRecovery() {
  Vessel* selected = SelectedVessel();
  if (!selected || !recoverMenuHolder) return;
  if (controlsGroup) controlsGroup->SetActive(false);
  recoverMenuHolder->SetActive(true);
  if (recoverTitle) recoverTitle->text = selected == Ref::mainVessel.get() ? "Complete Mission" : "Complete Recovery";
  std::vector<std::string> list;
  // Filtered before translating, because RecoveryList compares the untranslated texts.
  for (const std::string& m : RecoveryList(selected->vesselAchievements)) list.push_back(Tr(m));
  // A landscape window has room for two columns side by side.
  const Columns columns = RecoveryColumns(list, engine::Screen::width() > engine::Screen::height());
  if (recoverColumn1) recoverColumn1->text = columns.first;
  if (recoverColumn2) recoverColumn2->text = columns.second;
}

void FlightCommands::CloseRecovery() {
  if (recoverMenuHolder) recoverMenuHolder->SetActive(false);
  // The flight controls come back whichever way the menu closes.
  if (controlsGroup) controlsGroup->SetActive(true);
}

void FlightCommands::CancelRecovery() { CloseRecovery(); }

void FlightCommands::CompleteRecovery() {
  Vessel* selected = SelectedVessel();
  // The vessel must be on the surface at this moment, not just when the menu was opened. Otherwise
  // nothing happens and the menu stays up until it is cancelled or the vessel has landed.
  if (!selected || !selected->OnSurface()) return;
  // Recovering the controlled vessel ends the mission, so the scene is left as well; any other
  // vessel is just removed and the flight goes on.
  if (selected == Ref::mainVessel.get()) {
    selected->DestroyVessel();
    CloseRecovery();
    if (Controller* controller = Controller::Main()) controller->ExitGameScene(false);
    return;
  }
  selected->DestroyVessel();
  CloseRecovery();
}

void FlightCommands::AskEliminateDebris() {
  // The answer comes later, when this component may be gone, so the question holds a handle and
  // not a bare pointer.
  engine::Handle<FlightCommands> self(this);
  MenuManager::ShowWarning(Utility::SplitLines("你确定要清除碎片吗？//这将摧毁所有没有太空舱或探测器的火箭。"), {1300, 335}, "确定",
                           [self] {
                             if (FlightCommands* c = self.get()) c->ConfirmEliminateDebris();
                           },
                           "取消", nullptr, 240);
}

void FlightCommands::ConfirmEliminateDebris() {
  Controller* controller = Controller::Main();
  if (!controller) return;
  // Destroying a vessel takes it off the list being walked: walk a copy, by handle.
  std::vector<engine::Handle<Vessel>> all;
  for (Vessel* v : controller->vessels) all.emplace_back(v);
  // Debris is whatever has no control authority at the time of the answer. A handle that has gone
  // null, because an earlier destruction took that vessel too, is skipped.
  for (const engine::Handle<Vessel>& h : all)
    if (Vessel* v = h.get(); v && !v->controlAuthority) v->DestroyVessel();
}

void FlightCommands::DestroySelectedVessel() {
  Vessel* selected = SelectedVessel();
  if (!selected) return;
  // The controlled vessel is refused before the question is asked, and the test is repeated when
  // the player confirms.
  if (selected == Ref::mainVessel.get()) {
    MenuManager::ShowMsg("无法摧毁自己控制的火箭");
    return;
  }
  engine::Handle<Vessel> asked(selected);
  MenuManager::ShowWarning(Utility::SplitLines("你确定要摧毁选定的火箭吗？"), {1220, 175}, "确定",
                           [asked] {
                             // The selection may have changed, or the vessel gone or become the
                             // controlled one, while the question was open.
                             Vessel* v = asked.get();
                             if (v && v == SelectedVessel() && v != Ref::mainVessel.get()) v->DestroyVessel();
                           },
                           "取消", nullptr, 160);
}

}  // namespace apsis
