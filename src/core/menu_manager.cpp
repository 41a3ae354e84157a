/*
 * Drives a fading message line and a confirm/cancel window over a backdrop that also sets the time
 * scale. The static calls act on `main`, which Awake sets and OnDestroy clears, and have no effect
 * without it. StartMessage begins a countdown that EndOfFrame turns into alpha. ShowWarning stores
 * two callbacks; a button press schedules one of them, and the window closes after it unless the
 * callback has shown another warning.
 */
#include "core/menu_manager.hpp"

#include <algorithm>

#include "core/localization_manager.hpp"
#include "engine/engine.hpp"
#include "engine/node.hpp"
#include "engine/registry.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/ui_button.hpp"
#include "engine/ui/ui_image.hpp"
#include "engine/ui/ui_rect.hpp"
#include "engine/ui/ui_text.hpp"

namespace apsis {
namespace {

// The window and its buttons are found as the direct parents of their texts, so a layout that puts
// a node in between would have the wrong one resized or hidden.
engine::Node* ParentOf(const engine::Handle<engine::UIText>& text) {
  return text ? text->node()->parent() : nullptr;
}

void SetSize(engine::Node* node, engine::Vec2 size) {
  if (!node) return;
  if (auto* rect = node->GetComponent<engine::UIRect>()) rect->sizeDelta = size;
}

// The text with line breaks where it would be wider than `width` on `label`: at a space, or
// between two characters of Chinese; a single word wider than the line keeps its line.
std::string BreakToWidth(engine::UIText& label, const std::string& text, float width) {
  // Measuring overwrites the label's text with each trial line, so the caller has to assign the
  // returned string afterwards.
  auto widthOf = [&label](const std::string& line) {
    label.text = line;
    return label.PreferredSize().x;
  };
  if (widthOf(text) <= width) return text;
  std::string out, line;
  size_t lastBreak = std::string::npos;  // in line: where it may end
  for (size_t i = 0; i < text.size();) {
    size_t n = 1;
    // The lead byte gives the length of the UTF-8 character, so a break cannot split one: "质"
    // starts with 0xE8 and takes three bytes.
    const auto lead = static_cast<unsigned char>(text[i]);
    if (lead >= 0xF0) n = 4;
    else if (lead >= 0xE0) n = 3;
    else if (lead >= 0xC0) n = 2;
    const std::string ch = text.substr(i, n);
    i += n;
    if (ch == "\n") {
      out += line + "\n";
      line.clear();
      lastBreak = std::string::npos;
      continue;
    }
    // Recorded before the space is appended, so the space itself sits at lastBreak and is skipped
    // when the line is cut there.
    if (ch == " ") lastBreak = line.size();
    // Before a Chinese character, but not before the full-width punctuation that ends a phrase.
    else if (n == 3 && !line.empty() && !ch.starts_with("\xEF\xBC") && !ch.starts_with("\xE3\x80"))
      lastBreak = line.size();
    line += ch;
    // With room for eight equal letters, "hello world" overflows at "hello wor"; lastBreak is 5,
    // so "hello" is finished and "wor" begins the next line. A break at 0 is refused because it
    // would produce an empty line.
    if (lastBreak != std::string::npos && lastBreak > 0 && widthOf(line) > width) {
      out += line.substr(0, lastBreak) + "\n";
      size_t rest = lastBreak;
      while (rest < line.size() && line[rest] == ' ') ++rest;
      line = line.substr(rest);
      // The offset belonged to the line just cut and means nothing in the remainder.
      lastBreak = std::string::npos;
    }
  }
  return out + line;
}

}  // namespace

void MenuManager::RegisterType(engine::Registry& registry) {
  registry.Register<MenuManager>("MenuManager")
      .Field("msgText", &MenuManager::msgText)
      .Field("msgShade", &MenuManager::msgShade)
      .Field("warningText", &MenuManager::warningText)
      .Field("confirmText", &MenuManager::confirmText)
      .Field("cancelText", &MenuManager::cancelText)
      .Field("warningTextShade", &MenuManager::warningTextShade)
      .Field("menuBack", &MenuManager::menuBack)
      .Field("topLeftHolder", &MenuManager::topLeftHolder)
      .Field("topRightHolder", &MenuManager::topRightHolder)
      .Field("bannerBackground", &MenuManager::bannerBackground)
      .Field("canvas", &MenuManager::canvas)
      .Op("ConfirmWarning", &MenuManager::ConfirmWarning)
      .Op("CancelWarning", &MenuManager::CancelWarning);
}

void MenuManager::Awake() {
  main = this;
  SetMessageAlpha(0);
}

void MenuManager::OnDisable() {
  // Like a routine on a deactivated object, the fade ends where it stands.
  messageRunning_ = false;
}

void MenuManager::OnDestroy() {
  // Another manager may have taken over `main` in its own Awake; that one must stay.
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

void MenuManager::HideMsg() {
  if (!main) return;
  // Without stopping the countdown, the next EndOfFrame would bring the message back at its
  // remaining alpha.
  main->messageRunning_ = false;
  main->SetMessageAlpha(0);
}

float MenuManager::MessageAlpha() { return main ? main->messageAlpha_ : 0.f; }

void MenuManager::StartMessage(const std::string& text, float displayTime) {
  messageText_ = text;
  // A long message (a milestone in English) is broken into lines that fit across the screen.
  if (msgText) msgText->text = BreakToWidth(*msgText, Tr(text), CanvasWidth() - kShadePadding.x);
  if (engine::UIImage* shade = msgShade.get())
    if (auto* rect = shade->node()->GetComponent<engine::UIRect>()) {
      // Measured after the text is set and broken, so the shade fits the final lines.
      const engine::Vec2 size = msgText ? msgText->PreferredSize() : engine::Vec2{};
      rect->sizeDelta = {size.x + kShadePadding.x, size.y + kShadePadding.y};
    }
  messageRemaining_ = displayTime;
  messageRunning_ = displayTime > 0;
  // The remaining seconds serve directly as alpha, clamped to 1: a three-second message stays
  // opaque for two seconds and fades during the last. A time of zero or less hides the line at
  // once.
  SetMessageAlpha(displayTime);
}

float MenuManager::CanvasWidth() const {
  const auto* area = canvas ? canvas->GetComponent<engine::Canvas>() : nullptr;
  return area ? area->size().x : 750.f;
}

void MenuManager::SetMessageAlpha(float alpha) {
  alpha = std::clamp(alpha, 0.f, 1.f);
  messageAlpha_ = alpha;
  if (engine::UIImage* shade = msgShade.get()) shade->color.a = alpha * kShadeAlpha;
  if (!msgText) return;
  const engine::Color white{1, 1, 1, alpha};
  // Skips the assignment while the colour is unchanged, as in the opaque part of a message.
  if (!(msgText->color == white)) msgText->color = white;
}

void MenuManager::EndOfFrame() {
  if (!messageRunning_) return;
  messageRemaining_ -= engine().deltaTime();
  // Runs before the stop below, so the last step, where the remainder has fallen to zero or less,
  // still writes an alpha of 0.
  SetMessageAlpha(messageRemaining_);
  if (messageRemaining_ <= 0) messageRunning_ = false;
}

// --- the warning window ---

engine::Node* MenuManager::warningWindow() const { return ParentOf(warningText); }
engine::Node* MenuManager::confirmButton() const { return ParentOf(confirmText); }
engine::Node* MenuManager::cancelButton() const { return ParentOf(cancelText); }
bool MenuManager::warningOpen() const { return warningOpen_; }

void MenuManager::SetWarningActive(bool active) {
  // Kept apart from the node's active state, so warningOpen answers correctly even when no window
  // is bound.
  warningOpen_ = active;
  if (engine::Node* window = warningWindow()) window->SetActive(active);
}

void MenuManager::ShowWarning(const std::string& warning, engine::Vec2 warningWindowSize,
                              const std::string& confirm, EmptyDelegate onConfirm,
                              const std::string& cancel, EmptyDelegate onCancel, int buttonSize) {
  if (!main) return;
  MenuManager& m = *main;
  // Gives this warning its own number, by which a running callback's caller notices that it was
  // replaced.
  ++m.warningSerial_;
  m.SetWarningActive(true);
  // False sets the time scale to 1, so a warning shown during a pause restarts the clock that its
  // button delay depends on.
  OpenMenuBack(false);

  if (m.warningText) m.warningText->text = BreakToWidth(*m.warningText, Tr(warning), m.CanvasWidth() - kWarningMargin);
  if (m.warningTextShade) m.warningTextShade->sizeDelta = warningWindowSize;
  if (m.confirmText) m.confirmText->text = Tr(confirm);
  if (m.cancelText) m.cancelText->text = Tr(cancel);
  m.onConfirm_ = std::move(onConfirm);
  m.onCancel_ = std::move(onCancel);

  engine::Node* confirmButton = m.confirmButton();
  const auto* confirmRect = confirmButton ? confirmButton->GetComponent<engine::UIRect>() : nullptr;
  // Both buttons take their height from the confirm button, or 0 if it has no rectangle.
  const engine::Vec2 size(static_cast<float>(buttonSize), confirmRect ? confirmRect->sizeDelta.y : 0.f);
  // For a size of 240 the hit areas are offset by +120 for confirm and -120 for cancel; an odd 241
  // gives 120 as well.
  const int half = buttonSize / 2;  // truncated toward zero
  const struct { engine::Node* button; engine::UIText* label; int x; } buttons[] = {
      {confirmButton, m.confirmText.get(), half},
      {m.cancelButton(), m.cancelText.get(), -half},
  };
  for (const auto& b : buttons) {
    SetSize(b.button, size);
    if (b.label) SetSize(b.label->node(), size);
    if (auto* hit = b.button ? b.button->GetComponent<engine::UIButton>() : nullptr) {
      // The hit height is a constant, independent of the height set on the button's rectangle.
      hit->size = engine::Vec2(static_cast<float>(buttonSize), kButtonHitHeight);
      hit->offset.x = static_cast<float>(b.x);
    }
  }
}

void MenuManager::ConfirmWarning() { ScheduleWarningAction(true); }
void MenuManager::CancelWarning() { ScheduleWarningAction(false); }

void MenuManager::ScheduleWarningAction(bool confirm) {
  // While an action is pending, further presses are ignored, so the first choice stands and its
  // callback runs once.
  if (!warningOpen_ || IsInvoking("warningAction")) return;
  // Counted on the game clock; a paused clock holds the action until time runs again.
  const float scale = engine().timeScale();
  // A scale of 2 halves the delay; a scale of 0 takes the plain constant, which avoids dividing by
  // zero.
  const double delay = scale > 0 ? kWarningActionDelay / scale : kWarningActionDelay;
  Invoke("warningAction", delay, [this, confirm] { confirm ? ConfirmAction() : CancelAction(); });
}

// The callback runs from a local copy: it may show a new warning, which replaces the stored one.
void MenuManager::ConfirmAction() {
  const unsigned serial = warningSerial_;
  if (EmptyDelegate action = onConfirm_) action();
  // If the callback showed another warning, the serial has moved on, say from 4 to 5, and closing
  // now would hide the new window.
  if (serial == warningSerial_) CloseWarning();
}

void MenuManager::CancelAction() {
  const unsigned serial = warningSerial_;
  // An empty callback is skipped and the window simply closes.
  if (EmptyDelegate action = onCancel_) action();
  if (serial == warningSerial_) CloseWarning();
}

void MenuManager::CloseWarning() {
  SetWarningActive(false);
  CloseMenuBack();
}

// --- the menu backdrop ---

void MenuManager::OpenMenuBack(bool pause) {
  if (!main) return;
  main->enabledMenuBack = true;
  if (main->menuBack) main->menuBack->SetActive(true);
  if (main->onOpenMenuBack) main->onOpenMenuBack();
  // Set after the callback, so a time scale chosen in onOpenMenuBack does not survive.
  main->engine().SetTimeScale(pause ? 0.f : 1.f);
}

void MenuManager::CloseMenuBack() {
  if (!main) return;
  main->enabledMenuBack = false;
  if (main->menuBack) main->menuBack->SetActive(false);
  if (main->onCloseMenuBack) main->onCloseMenuBack();
  // The scale from before the backdrop opened is not remembered; closing leaves it at 1.
  main->engine().SetTimeScale(1.f);
}

bool MenuManager::EnabledMenuBack() { return main && main->enabledMenuBack; }

}  // namespace apsis
