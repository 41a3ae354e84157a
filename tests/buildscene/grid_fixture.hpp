#pragma once
// Small hand-made parts for the build-grid tests: square blocks with top and bottom edges.
#include <memory>
#include <string>

#include "app/component_types.hpp"
#include "engine/assets.hpp"
#include "engine/engine.hpp"
#include "engine/files.hpp"
#include "engine/templates.hpp"
#include "parts/part_data.hpp"
#include "parts/placed_part.hpp"

namespace apsis::test {

// A w × h block with its origin at the bottom left, edges "Bottom" and "Top", and the fixture template.
inline PartData Block(std::string name, float w, float h, float depth = 0) {
  PartData d;
  d.name = std::move(name);
  d.sceneTemplate = "Block";
  d.depth = depth;
  PartData::Hitbox strip;
  strip.hitboxPoints = {{w / 2, 0, w / 2}, {w / 2, h, w / 2}};
  d.hitbox = {strip};
  d.attachmentSurfaces = {{"Bottom", {w, 0}, {0, 0}, true}, {"Top", {w, 0}, {0, h}, true}};
  return d;
}

inline std::shared_ptr<PlacedPart> Place(const PartData& d, Vector2 at, Orientation o = {}) {
  return std::make_shared<PlacedPart>(at, o, 0, &d, std::vector<std::string>{});
}

// Points the data folder at the fixtures for the life of a test.
struct FixtureData {
  FixtureData() {
    app::RegisterComponentTypes();
    engine::files::SetDataDir(std::filesystem::path(APSIS_SOURCE_DIR) / "tests/fixtures/buildscene");
    engine::Assets().Clear();
  }
  ~FixtureData() {
    engine::files::SetDataDir(std::filesystem::path(APSIS_SOURCE_DIR) / "data");
    engine::Assets().Clear();
  }
};

}  // namespace apsis::test
