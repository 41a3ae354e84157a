#pragma once
// The scene's message line, its confirm/cancel warning window and the menu backdrop, drawn from the
// layout data/UI/MenuManager.json. All operations are static and act on the manager of the current
// scene. Texts are shown in the player's language (Tr).
#include <functional>
#include <string>

#include "engine/component.hpp"
#include "engine/handle.hpp"
#include "engine/math.hpp"

namespace apsis {
namespace engine {
class Node;
class UIText;
class UIImage;
class UIRect;
class UIButton;
class Registry;
}  // namespace engine

class MenuManager : public engine::Behaviour {
 public:
  using EmptyDelegate = std::function<void()>;

  // Delay between a warning button press and its action, in game seconds at time scale 1.
  static constexpr double kWarningActionDelay = 0.1;
  static constexpr float kDefaultMessageTime = 3.5f;
  static constexpr float kButtonHitHeight = 74;
  // The message band: reference units around the text, opacity at the text's full alpha.
  static constexpr engine::Vec2 kShadePadding{40, 16};
  static constexpr float kShadeAlpha = 0.55f;
  // Reference units kept clear at the two sides of a warning's lines.
  static constexpr float kWarningMargin = 60;

  static inline engine::Handle<MenuManager> main;

  // --- layout references ---
  engine::Handle<engine::UIText> msgText;
  // The dark band behind the message line, fitted to its text and faded with it, so the line reads
  // over a bright sky or a white rocket.
  engine::Handle<engine::UIImage> msgShade;
  // The window is the parent of warningText; each button is the parent of its label.
  engine::Handle<engine::UIText> warningText;
  engine::Handle<engine::UIText> confirmText;
  engine::Handle<engine::UIText> cancelText;
  engine::Handle<engine::UIRect> warningTextShade;
  engine::Handle<engine::Node> menuBack;  // shown while a menu covers the scene
  engine::Handle<engine::Node> topLeftHolder;
  engine::Handle<engine::Node> topRightHolder;
  engine::Handle<engine::Node> bannerBackground;
  engine::Handle<engine::Node> canvas;

  // --- the message line ---
  static void ShowMsg(const std::string& msgText);
  static void ShowMsg(const std::string& msgText, bool showMsg);
  // Shown at once, fully visible until its last second, then fading out linearly over that second.
  // A new message replaces the running one. Dropped while the manager's object is inactive.
  static void ShowMsg(const std::string& msgText, float displayTime, bool showMsg);
  // Ends the running message at once.
  static void HideMsg();
  // Alpha of the message line; callers that must not repeat a message every frame wait for < 0.6.
  static float MessageAlpha();
  const std::string& messageText() const { return messageText_; }
  bool messageRunning() const { return messageRunning_; }

  // --- the warning window ---
  static void ShowWarning(const std::string& warning, engine::Vec2 warningWindowSize,
                          const std::string& confirm, EmptyDelegate onConfirm,
                          const std::string& cancel, EmptyDelegate onCancel, int buttonSize);
  // Bound to the two buttons: the action runs 0.1 s of game time after the press. Further presses
  // while one is pending are ignored, so a double tap cannot confirm twice.
  void ConfirmWarning();
  void CancelWarning();
  bool warningOpen() const;
  engine::Node* warningWindow() const;
  engine::Node* confirmButton() const;
  engine::Node* cancelButton() const;

  // --- the menu backdrop ---
  // A menu covers the scene; game time stops when pause is set, otherwise runs at scale 1.
  static void OpenMenuBack(bool pause);
  // Always restores time scale 1.
  static void CloseMenuBack();
  static bool EnabledMenuBack();
  bool enabledMenuBack = false;  // also set directly by the reward panels
  // Run after the backdrop is shown / hidden.
  EmptyDelegate onOpenMenuBack;
  EmptyDelegate onCloseMenuBack;

  static void RegisterType(engine::Registry& registry);

  void Awake() override;
  void OnDisable() override;
  void OnDestroy() override;
  // The fade runs once per frame after every other phase, so a message shown anywhere in a frame
  // loses that frame's time like the frames after it.
  void EndOfFrame() override;

 private:
  // The canvas width in reference units: the longest line a message or warning may take.
  float CanvasWidth() const;
  void StartMessage(const std::string& text, float displayTime);
  void SetMessageAlpha(float alpha);
  void ScheduleWarningAction(bool confirm);
  void ConfirmAction();
  void CancelAction();
  void CloseWarning();
  void SetWarningActive(bool active);

  std::string messageText_;
  float messageAlpha_ = 0;
  float messageRemaining_ = 0;
  bool messageRunning_ = false;

  bool warningOpen_ = false;
  EmptyDelegate onConfirm_;
  EmptyDelegate onCancel_;
  // Counts warnings shown, so an action whose callback opened a new warning leaves that one open.
  unsigned warningSerial_ = 0;
};

}  // namespace apsis
