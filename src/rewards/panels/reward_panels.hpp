#pragma once
// The check-in, the reward notice and the prop choice before launch.
#include <vector>

#include "engine/registry.hpp"
#include "rewards/architecture.hpp"
#include "rewards/check_in.hpp"
#include "rewards/panels/base_panel.hpp"

namespace apsis::rewards {

#define APSIS_PANEL_NAME(N)                              \
  static constexpr const char* kName = #N;               \
  const char* PanelName() const override { return kName; }

// A small notice of what was won; its agree button runs the one action given and closes it.
class GetRewardPanel : public BasePanel {
 public:
  APSIS_PANEL_NAME(GetRewardPanel)
  static void RegisterType(engine::Registry& registry);
  GetRewardPanel& SetDescription(const std::string& description);
  GetRewardPanel& SetAgree(PanelAction action);
  void Agree();
  // Desktop: Enter or Esc agrees.
  void Update() override;

 private:
  std::vector<PanelAction> _onAgreeEvent;
};

// Seven days of rewards, one check-in per calendar day.
class CheckInPanel : public BasePanel {
 public:
  APSIS_PANEL_NAME(CheckInPanel)
  static void RegisterType(engine::Registry& registry);
  void InitPanel() override;
  void Close() { ClosePanel(); }
  void ClaimVideo();
  void ClaimPlain();
  bool Claimable() const;
  const CheckIn& state() const { return checkIn_; }

  // The main menu's start: opens the panel when the last check-in was on another month and day.
  static void OnMainMenuStart();
  // Desktop: Enter claims, Esc closes.
  void Update() override;

 private:
  void GetReward(int times);
  void UpdateView();
  CheckIn checkIn_;
};

// The prop choice before launch: each prop switches its mode on for the flight; start launches.
class GamePropPanel : public BasePanel {
 public:
  APSIS_PANEL_NAME(GamePropPanel)
  static void RegisterType(engine::Registry& registry);
  void InitPanel() override;
  void ShowPanel(const PanelAction& action = {}) override;
  void OnDestroy() override;
  void UseFuel();
  void UseNoDrag();
  void UseNoGravity();
  void StartGame();
  void Back() { HidePanel(); }
  void HidePanel(const PanelAction& action = {}) override;
  void ClosePanel(const PanelAction& action = {}) override;
  // Desktop: Enter launches, Esc goes back to building.
  void Update() override;

 private:
  void UpdateView();
  int listener_ = 0;
};

// The four height tasks: claim each reward once it is achieved.
class TaskPanel : public BasePanel {
 public:
  APSIS_PANEL_NAME(TaskPanel)
  static void RegisterType(engine::Registry& registry);
  void InitPanel() override;
  void ShowPanel(const PanelAction& action = {}) override;
  void OnDestroy() override;
  void Close() { ClosePanel(); }
  void Claim5KM() { Claim(0); }
  void Claim10KM() { Claim(1); }
  void Claim15KM() { Claim(2); }
  void ClaimLowOrbit() { Claim(3); }
  void HidePanel(const PanelAction& action = {}) override;
  void ClosePanel(const PanelAction& action = {}) override;
  // Desktop: Esc closes.
  void Update() override;

 private:
  void Claim(int task);
  void UpdateView();
  std::vector<std::pair<Observable<int32_t>*, int>> observers_;
};

// One text of a notice in the player's language: each line "<words> x <n>" translated by its words.
std::string TranslateRewardText(const std::string& text);

}  // namespace apsis::rewards
