// A shipped design loaded into the grid and drawn offscreen: every part gets an icon from its
// template, turned and switched like the design says.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>

#include "app/component_types.hpp"
#include "buildscene/part_grid.hpp"
#include "engine/engine.hpp"
#include "engine/files.hpp"
#include "engine/node.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/image.hpp"
#include "engine/render/render_system.hpp"
#include "engine/render/window.hpp"
#include "parts/blueprint.hpp"
#include "support/gl_window.hpp"

namespace apsis {
namespace {

// Loads a shipped blueprint with its real part definitions, hands the placed parts to a grid and
// captures one orthographic frame of them. Data goes from the saved records through the lookup to
// placed parts, then to their icons, and last to an image whose pixels are sampled. The image is
// also written out as a PNG. Without an OpenGL context the test is skipped.
TEST(GridRender, ShippedDesignIsDrawnPartByPart) {
  auto window = testing::OpenHiddenGlWindow();
  if (!window) GTEST_SKIP() << "no OpenGL context can be created here";
  app::RegisterComponentTypes();

  // Placed parts keep pointers into this map. Adding entries to a std::map does not move the old
  // ones, and declaring it before the engine makes it outlive the engine.
  std::map<std::string, PartData> defs;
  PartLookup lookup = [&](const std::string& name) -> const PartData* {
    auto it = defs.find(name);
    if (it != defs.end()) return &it->second;
    auto d = LoadPartData(engine::files::DataDir() / "Parts" / (name + ".json"), nullptr);
    return d ? &defs.emplace(name, std::move(*d)).first->second : nullptr;
  };
  auto text = engine::files::ReadText(engine::files::DataDir() / "Blueprints" / "Two-Stage Orbiter.bp");
  ASSERT_TRUE(text);
  auto blueprint = Blueprint::Parse(*text);
  ASSERT_TRUE(blueprint);

  engine::Engine eng;
  auto& system = eng.AddSystem<engine::RenderSystem>(window.get());
  auto* grid = engine::Node::Create("Grid")->AddComponent<PartGrid>();
  PartGrid::PartList design;
  for (auto& p : PlacedPartSave::FromSave(blueprint->parts, lookup)) design.push_back(std::make_shared<PlacedPart>(p));
  ASSERT_EQ(design.size(), blueprint->parts.size());
  grid->LoadBuild(design, {});
  for (const auto& p : grid->parts) EXPECT_TRUE(grid->IconOf(p.get())) << p->partData->name;

  Vector2 min, max;
  PartGrid::GetMinMax(grid->parts, min, max);
  engine::Node* cam = engine::Node::Create("Camera");
  cam->SetLocalPosition({(min.x + max.x) / 2, (min.y + max.y) / 2, -10});
  auto* camera = cam->AddComponent<engine::Camera>();
  camera->orthographic = true;
  // Half the design's height plus one unit of margin above and below: a design 12 high gives 7.
  camera->orthographicSize = (max.y - min.y) / 2 + 1;
  camera->backgroundColor = {0, 0, 0, 1};
  camera->isMain = true;

  const int w = 300, h = 600;
  engine::Image image = system.Capture(eng, w, h);
  const char* dir = std::getenv("APSIS_BUILD_DIR");
  auto out = std::filesystem::path(dir ? dir : APSIS_BINARY_DIR) / "render_tests";
  std::filesystem::create_directories(out);
  engine::WritePng(out / "render_grid_two_stage.png", image);

  // The centre line of the rocket is drawn from near the bottom to near the top; the corners are empty.
  auto lit = [&](int x, int y) {
    const uint8_t* p = image.At(x, y);
    // The background is black and sums to 0, so a total above 60 means something was drawn there.
    return p[0] + p[1] + p[2] > 60;
  };
  int litRows = 0;
  for (int y = 0; y < h; y += 10) litRows += lit(w / 2, y);
  // 60 rows are sampled and 600 / 10 * 3 / 4 is 45, so at least 46 must be lit.
  EXPECT_GT(litRows, h / 10 * 3 / 4);
  EXPECT_FALSE(lit(2, 2));
  EXPECT_FALSE(lit(w - 3, h - 3));
}

}  // namespace
}  // namespace apsis
