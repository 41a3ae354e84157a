#pragma once
// Reward panels are layouts instantiated over a scene: each shows, hides and closes itself, and is
// found by its class name through HGameUI.
#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "engine/component.hpp"
#include "engine/handle.hpp"

namespace apsis::engine {
class Node;
class UIText;
class UIImage;
}  // namespace apsis::engine

namespace apsis::rewards {

using PanelAction = std::function<void()>;

class BasePanel : public engine::Behaviour {
 public:
  // The class name: the panel's key in HGameUI and its layout's name.
  virtual const char* PanelName() const = 0;
  // Run once, right after the panel's layout is instantiated.
  virtual void InitPanel() {}
  virtual void ShowPanel(const PanelAction& action = {});
  virtual void HidePanel(const PanelAction& action = {});
  // Unregisters and destroys the panel.
  virtual void ClosePanel(const PanelAction& action = {});

 protected:
  // The node at path below the panel's root; logged when the layout lacks it.
  engine::Node* Element(std::string_view path) const;
  engine::UIText* Label(std::string_view path) const;
  // A dimmed button still takes taps; its panel refuses them.
  void SetButtonEnabled(std::string_view path, bool enabled) const;
  // Nothing covers the panel: a tap in the middle of the screen reaches it (a notice opened over
  // it takes that tap).
  bool OnTop() const;
  // A key press for this panel: it is on top, and nothing used the press before it this frame.
  bool UseKey(int key) const;
  // The prop, task and blueprint panels cover the scene like a menu (the menu backdrop flag): the
  // scene's own taps and keys stay off while one is shown.
  static void SetMenuBack(bool on);
};

// Opens panels by class: the first show instantiates "HalvikTools/UI/<class>" and registers it; a
// later show shows the same panel until it is closed.
class HGameUI {
 public:
  static constexpr const char* UI_PATH = "HalvikTools/UI/";

  template <typename T>
  static T* GetPanel() {
    return dynamic_cast<T*>(Find(T::kName));
  }
  template <typename T>
  static T* ShowPanel(const PanelAction& action = {}) {
    auto* panel = dynamic_cast<T*>(Open(T::kName));
    if (panel) panel->ShowPanel(action);
    return panel;
  }
  template <typename T>
  static void HidePanel(const PanelAction& action = {}) {
    if (auto* p = GetPanel<T>()) p->HidePanel(action);
  }
  template <typename T>
  static void ClosePanel(const PanelAction& action = {}) {
    if (auto* p = GetPanel<T>()) p->ClosePanel(action);
  }
  static void RegisterPanel(std::string_view name, BasePanel* panel);
  static void UnregisterPanel(std::string_view name);

 private:
  static BasePanel* Find(std::string_view name);
  static BasePanel* Open(std::string_view name);
  static inline std::map<std::string, engine::Handle<BasePanel>, std::less<>> mPanelDict;
};

}  // namespace apsis::rewards
