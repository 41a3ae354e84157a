// The example designs shipped in data/Blueprints are buildable as they stand: every part known,
// nothing overlapping, and every part joined to the rest of the rocket.
#include <gtest/gtest.h>

#include <set>

#include "app/blueprint_validation.hpp"
#include "engine/files.hpp"
#include "parts/blueprint.hpp"
#include "planets/asset_loader.hpp"

namespace apsis {
namespace {

namespace fs = std::filesystem;

// Any one pair of surfaces is enough. The result must exceed 0.01, so a zero or a trace of
// rounding does not count as a joint.
bool Joined(const PlacedPart& a, const PlacedPart& b) {
  for (const auto& sa : a.appliedData.surfaces)
    for (const auto& sb : b.appliedData.surfaces)
      if (PlacedPart::SurfacesConnect(a, sa, b, sb) > 0.01f) return true;
  return false;
}

TEST(ShippedBlueprints, EveryDesignIsWholeAndBuildable) {
  std::vector<fs::path> files;
  for (const fs::path& file : engine::files::ListFiles(app::BuiltInBlueprintsFolder()))
    if (app::IsBlueprintFile(file)) files.push_back(file);
  std::set<std::string> names;
  for (const fs::path& file : files) names.insert(file.stem().string());
  for (const char* expected : {"Sounding Rocket", "Two-Stage Orbiter", "Lander"})
    EXPECT_TRUE(names.contains(expected)) << expected;
  EXPECT_TRUE(app::CheckBlueprintFiles({}).empty());

  AssetLoader loader;
  loader.LoadParts();
  auto lookup = [&](const std::string& name) -> const PartData* {
    auto it = loader.parts.find(name);
    return it == loader.parts.end() ? nullptr : it->second;
  };
  for (const fs::path& file : files) {
    SCOPED_TRACE(file.filename().string());
    std::optional<Blueprint> design = Blueprint::Parse(engine::files::ReadText(file).value_or(""));
    ASSERT_TRUE(design);
    std::vector<PlacedPart> parts = PlacedPartSave::FromSave(design->parts, lookup);
    // A part lost in the conversion stops the test here. Equal sizes also let the messages below
    // name parts[i] through design->parts[i].
    ASSERT_EQ(parts.size(), design->parts.size());
    // Runs over the whole list before any comparison: the keys depend on the other parts, and both
    // checks below read the updated parts.
    for (PlacedPart& p : parts) {
      p.UpdateInteractionKeys(parts, Utility::Location::build);
      p.UpdateData();
    }
    // j starts after i, so a part is not tested against itself and each pair is tested once: three
    // parts give (0,1), (0,2) and (1,2).
    for (size_t i = 0; i < parts.size(); ++i)
      for (size_t j = i + 1; j < parts.size(); ++j)
        EXPECT_FALSE(PlacedPart::IsOverplaing(parts[i], parts[j]))
            << design->parts[i].partName << " overlaps " << design->parts[j].partName;

    // Flood fill from part 0 through Joined. Whatever stays unmarked when the queue runs dry
    // belongs to a separate piece.
    std::vector<bool> reached(parts.size(), false);
    std::vector<size_t> queue = {0};
    reached[0] = true;
    while (!queue.empty()) {
      size_t at = queue.back();
      queue.pop_back();
      for (size_t k = 0; k < parts.size(); ++k)
        if (!reached[k] && Joined(parts[at], parts[k])) {
          // Marked when queued, not when taken out, so no part enters the queue twice and the loop
          // ends.
          reached[k] = true;
          queue.push_back(k);
        }
    }
    for (size_t k = 0; k < parts.size(); ++k)
      EXPECT_TRUE(reached[k]) << design->parts[k].partName << " is not joined to the rocket";
  }
}

}  // namespace
}  // namespace apsis
