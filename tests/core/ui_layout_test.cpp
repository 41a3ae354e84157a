/*
 * Checks that broken layout files are each reported by what is wrong with them, and that a layout
 * that cannot be had gives null.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/component_types.hpp"
#include "engine/ui/ui_layout.hpp"
#include "engine/engine.hpp"

namespace apsis {
namespace {

TEST(UILayouts, ShippedLayoutsAreSoundAndBadOnesAreReported) {
  app::RegisterComponentTypes();
  EXPECT_EQ(engine::CheckUILayoutFiles({}), std::vector<std::string>{});

  const auto dir = std::filesystem::temp_directory_path() / "apsis-ui-layouts" / "UI";
  std::filesystem::create_directories(dir);
  std::ofstream(dir / "Broken.json") << R"({"name": "X", "components": [{"type": "NoSuchThing"}]})";
  std::ofstream(dir / "Cut.json") << R"({"name": "X", "children": [)";
  // The problems follow the order of the paths: an unknown component type first, then text that
  // stops inside an open list.
  const auto problems = engine::CheckUILayoutFiles({dir / "Broken.json", dir / "Cut.json"});
  ASSERT_EQ(problems.size(), 2u);
  EXPECT_NE(problems[0].find("NoSuchThing"), std::string::npos);
  EXPECT_NE(problems[1].find("Cut.json"), std::string::npos);
  std::filesystem::remove_all(dir.parent_path());

  engine::Engine eng;
  // A name that climbs out with .. gives null, just as an unknown one does.
  EXPECT_EQ(engine::InstantiateUILayout("../Templates/x"), nullptr);
  EXPECT_EQ(engine::InstantiateUILayout("NoSuchLayout"), nullptr);
}

}  // namespace
}  // namespace apsis
