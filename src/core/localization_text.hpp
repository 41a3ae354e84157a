#pragma once
// Keeps the text element on its node in the player's language: the table's text under `key`, or
// the key itself when the table lacks it, so a missing translation shows instead of a blank.
#include <string>

#include "engine/component.hpp"

namespace apsis {
namespace engine {
class Registry;
}

class LocalizationText : public engine::Behaviour {
 public:
  std::string key;

  // The text for the current language (the key when the table has none).
  std::string Text() const;
  void Start() override;
  // Compared every frame, so a language switch shows at once.
  void Update() override;

  static void RegisterType(engine::Registry& registry);
};

}  // namespace apsis
