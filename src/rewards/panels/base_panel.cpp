/*
 * Gives a panel its show, hide and close behaviour and keeps one live panel per name in a
 * dictionary of handles. Opening looks the name up first, and otherwise instantiates the layout,
 * registers the panel and runs its InitPanel once. Hiding keeps the entry, so the next show reuses
 * the panel with its state; closing removes the entry and destroys the node.
 */
#include "rewards/panels/base_panel.hpp"

#include "engine/log.hpp"

#include "core/menu_manager.hpp"
#include "core/ui_click.hpp"
#include "engine/engine.hpp"
#include "engine/input/input.hpp"
#include "engine/render/screen.hpp"
#include "engine/ui/ui_button.hpp"
#include "engine/node.hpp"
#include "engine/ui/ui_image.hpp"
#include "engine/ui/ui_layout.hpp"
#include "engine/ui/ui_text.hpp"

namespace apsis::rewards {

namespace {
constexpr float kDimmedAlpha = 0.35f;
}

void BasePanel::ShowPanel(const PanelAction& action) {
  node()->SetActive(true);
  if (action) action();
}

void BasePanel::HidePanel(const PanelAction& action) {
  node()->SetActive(false);
  if (action) action();
}

// The entry goes before the node is destroyed and the action runs last, so an action that shows
// the same panel gets a new instance.
void BasePanel::ClosePanel(const PanelAction& action) {
  HGameUI::UnregisterPanel(PanelName());
  engine::Engine::Current().Destroy(node());
  if (action) action();
}

engine::Node* BasePanel::Element(std::string_view path) const {
  engine::Node* n = node()->Find(path);
  if (!n) engine::LogInfo("{}: the layout has no {}", node()->name(), path);
  return n;
}

engine::UIText* BasePanel::Label(std::string_view path) const {
  engine::Node* n = Element(path);
  return n ? n->GetComponent<engine::UIText>() : nullptr;
}

void BasePanel::SetButtonEnabled(std::string_view path, bool enabled) const {
  engine::Node* n = Element(path);
  if (!n) return;
  if (auto* image = n->GetComponent<engine::UIImage>()) image->color.a = enabled ? 1.0f : kDimmedAlpha;
  for (auto* text : n->GetComponentsInChildren<engine::UIText>()) text->color.a = enabled ? 1.0f : kDimmedAlpha;
}

// The test looks for a UIButton, so a panel's layout needs one of its own under the screen's
// centre, or its keys never work.
bool BasePanel::OnTop() const {
  if (!node()->activeInHierarchy()) return false;
  const engine::UIButton* hit = UIButtonAt({engine::Screen::width() * 0.5f, engine::Screen::height() * 0.5f});
  return hit && hit->node()->IsDescendantOf(node());
}

void BasePanel::SetMenuBack(bool on) {
  if (MenuManager::main) MenuManager::main->enabledMenuBack = on;
}

// OnTop comes first, so a covered panel leaves the press unused for the panel above it.
bool BasePanel::UseKey(int key) const { return OnTop() && engine::Input::Main().UseKeyDown(key); }

BasePanel* HGameUI::Find(std::string_view name) {
  auto it = mPanelDict.find(name);
  if (it == mPanelDict.end()) return nullptr;
  if (!it->second) {  // destroyed with its scene
    mPanelDict.erase(it);
    return nullptr;
  }
  return it->second.get();
}

BasePanel* HGameUI::Open(std::string_view name) {
  if (BasePanel* live = Find(name)) return live;
  engine::Node* root = engine::InstantiateUILayout(std::string(UI_PATH) + std::string(name), nullptr);
  BasePanel* panel = root ? root->GetComponent<BasePanel>() : nullptr;
  if (!panel) {
    engine::LogError("panel {}: no layout {}{} with that panel on its root", name, UI_PATH, name);
    if (root) engine::Engine::Current().Destroy(root);
    return nullptr;
  }
  // Registered before InitPanel, so a lookup by name made there finds this panel rather than
  // instantiating a second one.
  RegisterPanel(name, panel);
  engine::LogInfo("Panel {} opened", name);
  panel->InitPanel();
  return panel;
}

void HGameUI::RegisterPanel(std::string_view name, BasePanel* panel) { mPanelDict[std::string(name)] = panel; }

void HGameUI::UnregisterPanel(std::string_view name) {
  if (auto it = mPanelDict.find(name); it != mPanelDict.end()) mPanelDict.erase(it);
}

}  // namespace apsis::rewards
