#pragma once
// The scene's message line, its confirm/cancel warning window and the menu backdrop. All operations
// are static and act on the manager of the current scene.
#include <functional>
#include <string>

#include "engine/component.hpp"
#include "engine/handle.hpp"
#include "engine/math.hpp"

namespace apsis {

class MenuManager : public engine::Behaviour {
 public:
  using EmptyDelegate = std::function<void()>;

  // Delay between a warning button press and its action, in game seconds at time scale 1.
  static constexpr double kWarningActionDelay = 0.1;
  static constexpr float kDefaultMessageTime = 3.5f;
  static constexpr float kButtonHitHeight = 74;

  // A box hit area, centred at offset from its button's centre.
  struct HitBox {
    engine::Vec2 offset;
    engine::Vec2 size;
  };
  struct WarningButton {
    std::string label;
    engine::Vec2 size;
    engine::Vec2 labelSize;
    HitBox hitBox;
  };

  static inline engine::Handle<MenuManager> main;

  // --- the message line ---
  static void ShowMsg(const std::string& msgText);
  static void ShowMsg(const std::string& msgText, bool showMsg);
  // Shown at once, fully visible until its last second, then fading out linearly over that second.
  // A new message replaces the running one. Dropped while the manager's object is inactive.
  static void ShowMsg(const std::string& msgText, float displayTime, bool showMsg);
  // Alpha of the message line; callers that must not repeat a message every frame wait for < 0.6.
  static float MessageAlpha();
  const std::string& messageText() const { return messageText_; }
  float messageAlpha() const { return messageAlpha_; }
  bool messageRunning() const { return messageRunning_; }

  // --- the warning window ---
  static void ShowWarning(const std::string& warning, engine::Vec2 warningWindowSize,
                          const std::string& confirm, EmptyDelegate onConfirm,
                          const std::string& cancel, EmptyDelegate onCancel, int buttonSize);
  // Bound to the two buttons: the action runs 0.1 s of game time after the press. Further presses
  // while one is pending are ignored, so a double tap cannot confirm twice.
  void ConfirmWarning();
  void CancelWarning();
  bool warningOpen() const { return warningOpen_; }
  const std::string& warningText() const { return warningText_; }
  engine::Vec2 warningTextShadeSize() const { return warningTextShadeSize_; }
  const WarningButton& confirmButton() const { return confirmButton_; }
  const WarningButton& cancelButton() const { return cancelButton_; }

  // --- the menu backdrop ---
  // A menu covers the scene; game time stops when pause is set, otherwise runs at scale 1.
  static void OpenMenuBack(bool pause);
  // Always restores time scale 1.
  static void CloseMenuBack();
  static bool EnabledMenuBack();
  bool enabledMenuBack = false;  // also set directly by the reward panels
  EmptyDelegate onOpenMenuBack;
  EmptyDelegate onCloseMenuBack;

  // Layout defaults: the confirm button's height sets the height of both buttons per warning.
  void SetButtonHeight(float height) { confirmButton_.size.y = cancelButton_.size.y = height; }

  void Awake() override;
  void OnDisable() override;
  void OnDestroy() override;
  // The fade runs once per frame after every other phase, so a message shown anywhere in a frame
  // loses that frame's time like the frames after it.
  void EndOfFrame() override;

 private:
  void StartMessage(const std::string& text, float displayTime);
  void SetMessageAlpha(float alpha);
  void ScheduleWarningAction(bool confirm);
  void ConfirmAction();
  void CancelAction();
  void CloseWarning();

  std::string messageText_;
  float messageAlpha_ = 0;
  float messageRemaining_ = 0;
  bool messageRunning_ = false;

  bool warningOpen_ = false;
  std::string warningText_;
  engine::Vec2 warningTextShadeSize_;
  WarningButton confirmButton_{{}, {0, kButtonHitHeight}, {}, {{}, {0, kButtonHitHeight}}};
  WarningButton cancelButton_{{}, {0, kButtonHitHeight}, {}, {{}, {0, kButtonHitHeight}}};
  EmptyDelegate onConfirm_;
  EmptyDelegate onCancel_;
  // Counts warnings shown, so an action whose callback opened a new warning leaves that one open.
  unsigned warningSerial_ = 0;
};

}  // namespace apsis
