#pragma once
// Shows one of two pictures on the image element of its node: `zh` for Chinese, `en` for English.
// Other language codes leave the picture as it is.
#include <string>

#include "engine/component.hpp"

namespace apsis {
namespace engine {
class Registry;
}

class LocalizationImage : public engine::Behaviour {
 public:
  std::string key;  // the language last applied
  std::string zh;   // texture names under data/Textures
  std::string en;

  void Start() override;
  void Update() override;

  static void RegisterType(engine::Registry& registry);

 private:
  void Apply(const std::string& language);
};

}  // namespace apsis
