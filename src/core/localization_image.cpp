/*
 * Swaps a node's texture when the game language changes. Start applies the manager's current
 * language and remembers it in `key`; each Update compares that copy with the live value and calls
 * Apply only on a difference, so an unchanged frame costs one string comparison.
 */
#include "core/localization_image.hpp"

#include "core/localization_manager.hpp"
#include "engine/node.hpp"
#include "engine/registry.hpp"
#include "engine/ui/ui_image.hpp"

namespace apsis {

void LocalizationImage::Apply(const std::string& language) {
  auto* image = node()->GetComponent<engine::UIImage>();
  if (!image) return;
  if (language == LocalizationManager::chinese)
    image->SetTexture(zh);
  else if (language == LocalizationManager::english)
    image->SetTexture(en);
}

void LocalizationImage::Start() {
  // Replaces whatever the registered `key` field held before.
  key = LocalizationManager::GetInstance().language;
  Apply(key);
}

void LocalizationImage::Update() {
  const std::string& language = LocalizationManager::GetInstance().language;
  if (language == key) return;
  key = language;
  Apply(key);
}

void LocalizationImage::RegisterType(engine::Registry& registry) {
  registry.Register<LocalizationImage>("LocalizationImage")
      .Field("key", &LocalizationImage::key)
      .Field("zh", &LocalizationImage::zh)
      .Field("en", &LocalizationImage::en);
}

}  // namespace apsis
