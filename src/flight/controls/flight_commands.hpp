#pragma once
// The flight's commands bound to buttons: the throttle switch, recovering a landed vessel (or ending
// the mission with the controlled one), clearing debris and destroying a selected vessel.
#include <functional>
#include <string>
#include <vector>

#include "engine/component.hpp"
#include "engine/handle.hpp"

namespace apsis {

namespace engine {
class Node;
class Registry;
class UIText;
}  // namespace engine
class MoveModule;
class Vessel;

class FlightCommands : public engine::Behaviour {
 public:
  // Lines a recovery column holds in the one-column (portrait) and two-column layouts.
  static constexpr int kOneColumnLines = 51, kTwoColumnLines = 24;

  // --- layout ---
  engine::Handle<engine::Node> controlsGroup;  // arrows, RCS and throttle: hidden while recovering
  engine::Handle<engine::Node> recoverMenuHolder;
  engine::Handle<engine::UIText> recoverTitle, recoverColumn1, recoverColumn2;
  // Opens the drop-down menu as its target time goes to kDropdownOpen, closes it at 0.
  engine::Handle<MoveModule> dropdownMenuAnimation;
  static constexpr float kDropdownOpen = 1.4f;

  // A vessel's milestones as the recovery menu lists them: the lower heights drop out once a
  // higher one is reached (while more than two remain).
  static std::vector<std::string> RecoveryList(std::vector<std::string> milestones);
  // The list written into one column, or two; a column stops when full.
  struct Columns {
    std::string first, second;
  };
  static Columns RecoveryColumns(const std::vector<std::string>& list, bool twoColumns);

  void ToggleThrottle();
  void StartRecovery();
  void CompleteRecovery();
  void CancelRecovery();
  void AskEliminateDebris();
  void ConfirmEliminateDebris();
  void DestroySelectedVessel();
  void ToggleDropdownMenu();
  void CloseDropdownMenu();
  // The map button: the map view in place of the flight view, or back (M on the desktop).
  void ToggleMap();
  // The drop-down menu's items: the controller's time warp and ways out.
  void AccelerateTime();
  void DecelerateTime();
  void Relaunch();
  void BuildNew();
  void AskExit();
  // The scene's save menu (set by it): save under the time, open the list.
  static inline std::function<void()> saveMenuSave, saveMenuLoad;

  static void RegisterType(engine::Registry& registry);

 private:
  void CloseRecovery();
  // The vessel the map has selected, or null.
  static Vessel* SelectedVessel();
};

}  // namespace apsis
