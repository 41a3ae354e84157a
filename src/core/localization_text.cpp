/*
 * Looks up the text under `key` each frame and assigns it to the node's text element only when
 * they differ. A `key` changed at run time is therefore picked up, and text written there by other
 * code is replaced.
 */
#include "core/localization_text.hpp"

#include "core/localization_manager.hpp"
#include "engine/node.hpp"
#include "engine/registry.hpp"
#include "engine/ui/ui_text.hpp"

namespace apsis {

std::string LocalizationText::Text() const {
  return LocalizationManager::GetInstance().GetValue(key).value_or(key);
}

void LocalizationText::Start() { Update(); }

void LocalizationText::Update() {
  auto* element = node()->GetComponent<engine::UIText>();
  if (!element) return;
  std::string text = Text();
  if (element->text != text) element->text = std::move(text);
}

void LocalizationText::RegisterType(engine::Registry& registry) {
  registry.Register<LocalizationText>("LocalizationText").Field("key", &LocalizationText::key);
}

}  // namespace apsis
