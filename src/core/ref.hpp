#pragma once
// The game's global state: each scene's references, the process-wide fields every Part reads,
// the scene switch and the named records.
#include <optional>
#include <string>
#include <string_view>

#include "core/saving_settings.hpp"

namespace apsis {

class Ref {
 public:
  // The value's name is also the name of the scene it loads.
  enum class SceneType { MainMenu = 0, Build = 1, Game = 2 };
  static std::string_view SceneName(SceneType scene);
  static std::optional<SceneType> SceneFromName(std::string_view name);

  // Number of digits before the decimal point; 0 below 1.
  static int GetFigure(double value);
  // A duration in seconds as "1d 01h 01m 01s", leading zero units left out.
  static std::string GetTimeString(double time);
};

}  // namespace apsis
