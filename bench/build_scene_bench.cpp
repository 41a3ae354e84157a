// The build scene with a 300-part design: one drag frame of a held part (snap position, strength,
// icon), loading the design into the scene, a 512 x 512 preview picture of it, and the input
// controller routing five touches over a screen of 40 buttons.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "app/boot_engine.hpp"
#include "buildscene/build.hpp"
#include "buildscene/part_grid.hpp"
#include "core/input_controller.hpp"
#include "engine/engine.hpp"
#include "engine/input/input.hpp"
#include "engine/node.hpp"
#include "engine/render/screen.hpp"
#include "engine/render/window.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/ui_button.hpp"
#include "engine/ui/ui_rect.hpp"
#include "parts/blueprint.hpp"
#include "planets/asset_loader.hpp"

namespace {

using namespace apsis;

// 300 parts in 15 columns of 20: tanks, and every third a fairing wall, whose magnets every drag
// of another fairing wall has to weigh.
Blueprint Design300() {
  Blueprint bp;
  bp.cameraPosition = {20, 14, -40};
  for (int i = 0; i < 300; ++i) {
    PlacedPartSave p;
    const int column = i % 15, row = i / 15;
    p.partName = i % 3 == 0 ? "Fairing Wall" : "Fuel Tank 2x2";
    p.position = {1.5f + 2.5f * column, 2.0f * row};
    bp.parts.push_back(p);
  }
  return bp;
}

struct Scene {
  engine::Engine eng;
  Build* build = nullptr;
  explicit Scene(engine::Window* window = nullptr) {
    engine::Screen::SetSize(720, 1280);
    app::BootEngine(eng, window);
    eng.LoadScene("Build");
    eng.RunFrames(2, 1.0 / 60);
    build = Build::main.get();
  }
};

void BM_BuildDragFrame(benchmark::State& state) {
  Scene scene;
  Build& build = *scene.build;
  build.LoadSave(Design300());
  scene.eng.Frame(1.0 / 60);
  const PartData* wall = CasterUtility::PartData("Fairing Wall");
  auto held = std::make_shared<PlacedPart>(Vector2{}, Orientation{}, 0, wall, std::vector<std::string>{});
  build.holdingParts[0] = HoldingPart({0, 2}, held, PartGrid::LoadIcon(*wall, Orientation{}, 0, {0, 0, 0}, {1, 1, 1},
                                                                       nullptr, HoldingPart::kSortingOffset, Color{}, false));
  float x = 0;
  for (auto _ : state) {
    // Over the design, where rounding lands on taken spots and magnets are near.
    x = x > 30 ? 0 : x + 0.37f;
    build.OnTouchStay(0, {5 + x, 20.3f}, {3, 1});
  }
}
BENCHMARK(BM_BuildDragFrame)->Unit(benchmark::kMicrosecond);

void BM_BuildLoadDesign300(benchmark::State& state) {
  Scene scene;
  const Blueprint design = Design300();
  for (auto _ : state) {
    scene.build->LoadSave(design);
    state.PauseTiming();
    scene.eng.Frame(1.0 / 60);  // lets the replaced icons go
    state.ResumeTiming();
  }
  state.counters["parts"] = static_cast<double>(scene.build->buildGrid->parts.size());
}
BENCHMARK(BM_BuildLoadDesign300)->Unit(benchmark::kMillisecond);

void BM_BuildPreview300(benchmark::State& state) {
  engine::WindowOptions wo;
  wo.hidden = true;
  wo.width = wo.height = 64;
  wo.vsync = false;
  auto window = engine::Window::Open(wo);
  if (!window) {
    state.SkipWithError("no OpenGL context");
    return;
  }
  Scene scene(window.get());
  const std::string text = Design300().ToText(false);
  for (auto _ : state) benchmark::DoNotOptimize(Build::RenderPreview(text));
}
BENCHMARK(BM_BuildPreview300)->Unit(benchmark::kMillisecond);

// Five fingers come down on a screen of 40 buttons and lift again: the hit tests at the start, the
// held-button calls and the taps at the end, one frame of routing each.
void BM_RouteFiveTouches(benchmark::State& state) {
  engine::Engine eng;
  engine::Screen::SetSize(720, 1280);
  engine::Input::Main().SetScreen(720, 1280);
  engine::Node* canvas = engine::Node::Create("Canvas");
  canvas->AddComponent<engine::Canvas>()->Layout(720, 1280);
  for (int i = 0; i < 40; ++i) {
    engine::Node* b = engine::Node::Create("Button " + std::to_string(i), canvas);
    auto* rect = b->AddComponent<engine::UIRect>();
    rect->anchorMin = rect->anchorMax = {(i % 5 + 0.5f) / 5, (i / 5 + 0.5f) / 8};
    rect->sizeDelta = {100, 100};
    b->AddComponent<engine::UIButton>()->size = {100, 100};
  }
  canvas->GetComponent<engine::Canvas>()->Layout(720, 1280);
  auto* controller = engine::Node::Create("Input")->AddComponent<InputController>();
  engine::Input& in = engine::Input::Main();
  for (auto _ : state) {
    for (int f = 0; f < 5; ++f) in.QueueTouchDown(f, {72.f + 144 * f, 80.f + 160 * f});
    in.Poll();
    controller->LateUpdate();
    for (int f = 0; f < 5; ++f) in.QueueTouchUp(f, {72.f + 144 * f, 80.f + 160 * f});
    in.Poll();
    controller->LateUpdate();
    in.Poll();  // the ended touches leave
  }
  state.SetItemsProcessed(state.iterations() * 2);  // frames routed
}
BENCHMARK(BM_RouteFiveTouches)->Unit(benchmark::kMicrosecond);

}  // namespace
