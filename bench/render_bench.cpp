// Drawing cost of a frame on offscreen GL (llvmpipe here): sprites from one atlas through the
// render system, including the wait for the GPU to finish.
#include <benchmark/benchmark.h>

#include <random>

#include "engine/engine.hpp"
#include "engine/node.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/internal/graphics.hpp"
#include "engine/render/render_system.hpp"
#include "engine/render/render_target.hpp"
#include "engine/render/sprite_renderer.hpp"
#include "engine/render/texture.hpp"
#include "engine/render/window.hpp"

namespace apsis::engine {
namespace {

std::shared_ptr<Texture> Atlas() {
  Image image{256, 256, 4, {}};
  image.pixels.resize(256 * 256 * 4);
  for (int y = 0; y < 256; ++y)
    for (int x = 0; x < 256; ++x) {
      uint8_t* p = &image.pixels[(y * 256 + x) * 4];
      p[0] = static_cast<uint8_t>(x);
      p[1] = static_cast<uint8_t>(y);
      p[2] = static_cast<uint8_t>((x / 32 + y / 32) % 2 ? 255 : 64);
      p[3] = static_cast<uint8_t>((x % 32 > 2 && y % 32 > 2) ? 255 : 0);
    }
  return Texture::FromImage(std::move(image), "atlas");
}

void BM_DrawSprites(benchmark::State& state) {
  WindowOptions wo;
  wo.hidden = true;
  wo.width = 64;
  wo.height = 64;
  wo.vsync = false;
  auto window = Window::Open(wo);
  if (!window) {
    state.SkipWithError("no OpenGL context");
    return;
  }
  {
    Engine engine;
    auto& system = engine.AddSystem<RenderSystem>(nullptr);
    Node* camNode = Node::Create("Camera");
    camNode->SetLocalPosition({0, 0, -10});
    auto* camera = camNode->AddComponent<Camera>();
    camera->orthographic = true;
    camera->orthographicSize = 36;  // 10 pixels per unit at 720 pixels high
    auto atlas = Atlas();
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> x(-64, 64), y(-36, 36), angle(0, 360);
    std::uniform_int_distribution<int> cell(0, 7);
    const int count = static_cast<int>(state.range(0));
    for (int i = 0; i < count; ++i) {
      Node* n = Node::Create("Sprite");
      n->SetLocalPose({x(rng), y(rng), 0}, angle(rng));
      auto* s = n->AddComponent<SpriteRenderer>();
      s->SetTexture(atlas);
      s->rect = {static_cast<float>(cell(rng) * 32), static_cast<float>(cell(rng) * 32), 32, 32};
      s->size = {2.4f, 2.4f};  // 24 pixels
      s->sortingOrder = i % 4;
    }
    auto target = RenderTarget::Create(1280, 720);
    system.RenderCamera(*camera, target.get());  // warm-up: uploads and shader compile
    Graphics::Finish();
    for (auto _ : state) {
      system.RenderCamera(*camera, target.get());
      Graphics::Finish();
    }
    state.counters["drawCalls"] = static_cast<double>(system.renderer().lastDrawCalls());
  }
}
BENCHMARK(BM_DrawSprites)->Arg(5000)->Unit(benchmark::kMillisecond);

// The game-side part of the same frame: walking the drawables and building the sorted batch,
// without a GPU (the null backend stops before the GL calls).
void BM_BuildSpriteBatch(benchmark::State& state) {
  Engine engine;
  auto& system = engine.AddSystem<RenderSystem>(nullptr);
  auto atlas = Atlas();
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> x(-64, 64), y(-36, 36), angle(0, 360);
  const int count = static_cast<int>(state.range(0));
  std::vector<SpriteRenderer*> sprites;
  for (int i = 0; i < count; ++i) {
    Node* n = Node::Create("Sprite");
    n->SetLocalPose({x(rng), y(rng), 0}, angle(rng));
    auto* s = n->AddComponent<SpriteRenderer>();
    s->SetTexture(atlas);
    s->size = {2.4f, 2.4f};
    s->sortingOrder = i % 4;
    sprites.push_back(s);
  }
  DrawList list;
  for (auto _ : state) {
    list.Clear();
    for (SpriteRenderer* s : sprites) s->Draw(list, Mat4::FromAffine(s->node()->worldMatrix()));
    list.End();
    benchmark::DoNotOptimize(list.vertices().data());
  }
  (void)system;
}
BENCHMARK(BM_BuildSpriteBatch)->Arg(5000)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace apsis::engine
