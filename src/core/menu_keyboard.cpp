/*
 * Moves a focus among buttons by their pixel positions and fires the focused button's click.
 * Update handles keys in a fixed order, each stage ending the frame's work: an open warning, then
 * the reachability test, then a press, then one arrow. Nearest picks the target and Focus stores
 * its index and moves the frame there.
 */
#include "core/menu_keyboard.hpp"

#include <cmath>
#include <limits>

#include "core/menu_manager.hpp"
#include "core/ui_click.hpp"
#include "engine/input/input.hpp"
#include "engine/node.hpp"
#include "engine/registry.hpp"
#include "engine/render/screen.hpp"
#include "engine/ui/ui_button.hpp"
#include "engine/ui/ui_rect.hpp"

namespace apsis {

void MenuKeyboard::RegisterType(engine::Registry& registry) {
  registry.Register<MenuKeyboard>("MenuKeyboard")
      .Field("buttons", &MenuKeyboard::buttons)
      .Field("focusFrame", &MenuKeyboard::focusFrame)
      .Field("focused", &MenuKeyboard::focused);
}

int MenuKeyboard::Nearest(const std::vector<engine::Vec2>& centres, int from, engine::Vec2 direction) {
  if (from < 0 || from >= static_cast<int>(centres.size())) return -1;
  int best = -1;
  float bestScore = std::numeric_limits<float>::max();
  for (int i = 0; i < static_cast<int>(centres.size()); ++i) {
    if (i == from) continue;
    const float dx = centres[i].x - centres[from].x, dy = centres[i].y - centres[from].y;
    const float along = dx * direction.x + dy * direction.y;
    // Skips buttons behind, level with or no more than one pixel ahead of the current one.
    if (along <= 1) continue;
    // Sideways distance counts threefold: going right from (0, 0), a button at (100, 40) scores
    // 100 + 3 * 40 = 220 and loses to one at (200, 0) with 200.
    const float across = std::abs(dx * direction.y - dy * direction.x);
    // Straight ahead wins over a closer button off to the side.
    const float score = along + 3 * across;
    // On equal scores the lower index stays.
    if (score < bestScore) {
      bestScore = score;
      best = i;
    }
  }
  return best;
}

engine::Node* MenuKeyboard::FocusedButton() const {
  return focused >= 0 && focused < static_cast<int>(buttons.size()) ? buttons[focused].get() : nullptr;
}

void MenuKeyboard::Focus(int index) {
  // Also absorbs the -1 from Nearest, so an arrow with no button in its direction leaves the focus
  // where it is.
  if (index < 0 || index >= static_cast<int>(buttons.size()) || !buttons[index]) return;
  focused = index;
  if (focusFrame) {
    // As a child of the button, the frame follows it without further updates.
    focusFrame->SetParent(buttons[index].get(), false);
    focusFrame->SetActive(true);
  }
}

void MenuKeyboard::Start() { Focus(focused); }

bool MenuKeyboard::Reachable() const {
  // The focused button, or while the buttons are hidden the middle of the screen, is not under
  // another screen's button.
  engine::Node* button = FocusedButton();
  const auto* rect = button && button->activeInHierarchy() ? button->GetComponent<engine::UIRect>() : nullptr;
  const engine::Vec2 at = rect ? rect->PixelPosition()
                               : engine::Vec2{engine::Screen::width() * 0.5f, engine::Screen::height() * 0.5f};
  const engine::UIButton* hit = UIButtonAt(at);
  if (rect) return hit && hit->node() == button;
  return !hit || hit->node()->IsDescendantOf(node());
}

void MenuKeyboard::Update() {
  engine::Input& input = engine::Input::Main();
  namespace keys = engine::keys;
  const bool press = input.GetKeyDown(keys::kReturn) || input.GetKeyDown(keys::kSpace);
  if (MenuManager::main && MenuManager::main->warningOpen()) {
    if (press && (input.UseKeyDown(keys::kReturn) || input.UseKeyDown(keys::kSpace))) MenuManager::main->ConfirmWarning();
    return;
  }
  // Tested before UseKeyDown, so a press meant for a covering panel is not claimed here.
  if (!Reachable()) return;
  if (press && (input.UseKeyDown(keys::kReturn) || input.UseKeyDown(keys::kSpace))) {
    if (engine::Node* button = FocusedButton(); button && button->activeInHierarchy())
      if (auto* click = button->GetComponent<UIClick>()) click->onClick.Invoke();
    // A claimed press ends the frame even when the focused button is hidden or has no UIClick.
    return;
  }
  engine::Vec2 direction;
  if (input.GetKeyDown(keys::kUp)) direction = {0, 1};
  else if (input.GetKeyDown(keys::kDown)) direction = {0, -1};
  else if (input.GetKeyDown(keys::kLeft)) direction = {-1, 0};
  else if (input.GetKeyDown(keys::kRight)) direction = {1, 0};
  else return;
  std::vector<engine::Vec2> centres;
  for (const auto& b : buttons) {
    const auto* rect = b ? b->GetComponent<engine::UIRect>() : nullptr;
    // An empty slot still gets an entry, because the index from Nearest is used directly on
    // `buttons`.
    centres.push_back(rect ? rect->PixelPosition() : engine::Vec2{});
  }
  Focus(Nearest(centres, focused, direction));
}

}  // namespace apsis
