#include "core/menu_manager.hpp"

#include <algorithm>

#include "engine/engine.hpp"
#include "engine/node.hpp"

namespace apsis {

void MenuManager::Awake() { main = this; }

void MenuManager::OnDisable() {
  // Like a routine on a deactivated object, the fade ends where it stands.
  messageRunning_ = false;
}

void MenuManager::OnDestroy() {
  if (main == this) main.reset();
}

// --- the message line ---

void MenuManager::ShowMsg(const std::string& msgText) { ShowMsg(msgText, kDefaultMessageTime, true); }

void MenuManager::ShowMsg(const std::string& msgText, bool showMsg) {
  ShowMsg(msgText, kDefaultMessageTime, showMsg);
}

void MenuManager::ShowMsg(const std::string& msgText, float displayTime, bool showMsg) {
  if (!showMsg || !main || !main->node()->activeInHierarchy()) return;
  main->StartMessage(msgText, displayTime);
}

float MenuManager::MessageAlpha() { return main ? main->messageAlpha_ : 0.f; }

void MenuManager::StartMessage(const std::string& text, float displayTime) {
  messageText_ = text;
  messageRemaining_ = displayTime;
  messageRunning_ = displayTime > 0;
  SetMessageAlpha(displayTime);
}

void MenuManager::SetMessageAlpha(float alpha) {
  alpha = std::clamp(alpha, 0.f, 1.f);
  if (alpha != messageAlpha_) messageAlpha_ = alpha;
}

void MenuManager::EndOfFrame() {
  if (!messageRunning_) return;
  messageRemaining_ -= engine().deltaTime();
  SetMessageAlpha(messageRemaining_);
  if (messageRemaining_ <= 0) messageRunning_ = false;
}

// --- the warning window ---

void MenuManager::ShowWarning(const std::string& warning, engine::Vec2 warningWindowSize,
                              const std::string& confirm, EmptyDelegate onConfirm,
                              const std::string& cancel, EmptyDelegate onCancel, int buttonSize) {
  if (!main) return;
  MenuManager& m = *main;
  ++m.warningSerial_;
  m.warningOpen_ = true;
  OpenMenuBack(false);

  m.warningText_ = warning;
  m.warningTextShadeSize_ = warningWindowSize;
  m.confirmButton_.label = confirm;
  m.cancelButton_.label = cancel;
  m.onConfirm_ = std::move(onConfirm);
  m.onCancel_ = std::move(onCancel);

  const engine::Vec2 size(static_cast<float>(buttonSize), m.confirmButton_.size.y);
  const int half = buttonSize / 2;  // truncated toward zero
  for (WarningButton* b : {&m.confirmButton_, &m.cancelButton_}) {
    b->size = size;
    b->labelSize = size;
    b->hitBox.size = engine::Vec2(static_cast<float>(buttonSize), kButtonHitHeight);
  }
  m.confirmButton_.hitBox.offset.x = static_cast<float>(half);
  m.cancelButton_.hitBox.offset.x = static_cast<float>(-half);
}

void MenuManager::ConfirmWarning() { ScheduleWarningAction(true); }
void MenuManager::CancelWarning() { ScheduleWarningAction(false); }

void MenuManager::ScheduleWarningAction(bool confirm) {
  if (!warningOpen_ || IsInvoking("warningAction")) return;
  // Counted on the game clock; a paused clock holds the action until time runs again.
  const float scale = engine().timeScale();
  const double delay = scale > 0 ? kWarningActionDelay / scale : kWarningActionDelay;
  Invoke("warningAction", delay, [this, confirm] { confirm ? ConfirmAction() : CancelAction(); });
}

void MenuManager::ConfirmAction() {
  const unsigned serial = warningSerial_;
  if (onConfirm_) onConfirm_();
  if (serial == warningSerial_) CloseWarning();
}

void MenuManager::CancelAction() {
  const unsigned serial = warningSerial_;
  if (onCancel_) onCancel_();
  if (serial == warningSerial_) CloseWarning();
}

void MenuManager::CloseWarning() {
  warningOpen_ = false;
  CloseMenuBack();
}

// --- the menu backdrop ---

void MenuManager::OpenMenuBack(bool pause) {
  if (!main) return;
  main->enabledMenuBack = true;
  if (main->onOpenMenuBack) main->onOpenMenuBack();
  main->engine().SetTimeScale(pause ? 0.f : 1.f);
}

void MenuManager::CloseMenuBack() {
  if (!main) return;
  main->enabledMenuBack = false;
  if (main->onCloseMenuBack) main->onCloseMenuBack();
  main->engine().SetTimeScale(1.f);
}

bool MenuManager::EnabledMenuBack() { return main && main->enabledMenuBack; }

}  // namespace apsis
