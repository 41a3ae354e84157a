#pragma once
// A design the game ships, for benchmarks that fly one headless.
#include <filesystem>
#include <optional>
#include <string>

#include "engine/files.hpp"
#include "parts/blueprint.hpp"

namespace apsis::bench {

// data/Blueprints/<name>.bp of the source tree, whose data folder becomes the game's; none when
// it cannot be read.
inline std::optional<Blueprint> ShippedDesign(const std::string& name) {
  const std::filesystem::path data = std::filesystem::path(APSIS_SOURCE_DIR) / "data";
  engine::files::SetDataDir(data);
  const auto text = engine::files::ReadText(data / "Blueprints" / (name + ".bp"));
  return text ? Blueprint::FromText(*text, name) : std::nullopt;
}

}  // namespace apsis::bench
