/*
 * Converts between SceneType and scene names through one table; an out-of-range value gives an
 * empty view, an unknown name nullopt.
 */
#include <array>

#include "core/ref.hpp"

namespace apsis {
namespace {
// Indexed by SceneType's values, so the order must match.
constexpr std::array<std::string_view, 3> kSceneNames = {"MainMenu", "Build", "Game"};
}

std::string_view Ref::SceneName(SceneType scene) {
  const auto index = static_cast<size_t>(scene);
  return index < kSceneNames.size() ? kSceneNames[index] : std::string_view{};
}

std::optional<Ref::SceneType> Ref::SceneFromName(std::string_view name) {
  for (size_t i = 0; i < kSceneNames.size(); ++i)
    if (kSceneNames[i] == name) return static_cast<SceneType>(i);
  return std::nullopt;
}

}  // namespace apsis
