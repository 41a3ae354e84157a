// Drawing cost of a frame on offscreen GL (llvmpipe here): sprites from one atlas through the
// render system, including the wait for the GPU to finish.
#include <benchmark/benchmark.h>

#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <random>
#include <vector>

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

std::unique_ptr<Window> HiddenWindow() {
  WindowOptions wo;
  wo.hidden = true;
  wo.width = 64;
  wo.height = 64;
  wo.vsync = false;
  return Window::Open(wo);
}

constexpr int kAtlasCells = 8;

// The sprite frame through the engine: `count` rotated 24-pixel sprites from one atlas in four
// orders, seen by an orthographic camera 720 pixels high, drawn into a 1280x720 target.
struct EngineSprites {
  Engine engine;
  RenderSystem& system;
  Camera* camera = nullptr;
  std::shared_ptr<Texture> atlas = Atlas();
  std::shared_ptr<RenderTarget> target = RenderTarget::Create(1280, 720);

  EngineSprites(int count, uint32_t chunkIndices) : system(engine.AddSystem<RenderSystem>(nullptr)) {
    Node* camNode = Node::Create("Camera");
    camNode->SetLocalPosition({0, 0, -10});
    camera = camNode->AddComponent<Camera>();
    camera->orthographic = true;
    camera->orthographicSize = 36;  // 10 pixels per unit at 720 pixels high
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> x(-64, 64), y(-36, 36), angle(0, 360);
    std::uniform_int_distribution<int> cell(0, kAtlasCells - 1);
    for (int i = 0; i < count; ++i) {
      Node* n = Node::Create("Sprite");
      n->SetLocalPose({x(rng), y(rng), 0}, angle(rng));
      auto* s = n->AddComponent<SpriteRenderer>();
      s->SetTexture(atlas);
      s->rect = {static_cast<float>(cell(rng) * 32), static_cast<float>(cell(rng) * 32), 32, 32};
      s->size = {2.4f, 2.4f};  // 24 pixels
      s->sortingOrder = i % 4;
    }
    system.renderer().chunkIndices = chunkIndices;
    Frame();  // warm-up: uploads and shader compile
  }
  void Frame() {
    system.RenderCamera(*camera, target.get());
    Graphics::Finish();
  }
};

GLuint CompileProgram(const char* vs, const char* fs) {
  auto stage = [](GLenum kind, const char* source) {
    GLuint s = glCreateShader(kind);
    glShaderSource(s, 1, &source, nullptr);
    glCompileShader(s);
    return s;
  };
  GLuint v = stage(GL_VERTEX_SHADER, vs), f = stage(GL_FRAGMENT_SHADER, fs);
  GLuint p = glCreateProgram();
  glAttachShader(p, v);
  glAttachShader(p, f);
  glBindAttribLocation(p, 0, "aPosition");
  glBindAttribLocation(p, 1, "aUV");
  glLinkProgram(p);
  glDeleteShader(v);
  glDeleteShader(f);
  return p;
}

// The baseline for the engine's sprite frame: the same sprites (positions, angles, atlas cells,
// order) drawn by hand-tuned raw GL into the same 1280x720 target, so the ratio is measured in one
// run. Everything the workload allows is taken: sprites pre-sorted by order, 16-byte vertices
// (position, uv), one static 16-bit index buffer, a two-float varying, white tint in the shader.
// `chunks` splits the frame into that many draws with a flush between them, which lets the
// rasterizer threads start while the main thread still fills vertices.
struct RawSprites {
  struct Sprite {
    float x, y, c, s, u0, v0;
    int order;
  };
  int count, chunks, perChunk;
  std::vector<Sprite> sprites;
  std::vector<float> vertices;
  std::shared_ptr<Texture> atlas = Atlas();
  std::shared_ptr<RenderTarget> target = RenderTarget::Create(1280, 720);
  GLuint program = 0, vao = 0, vbo = 0, ibo = 0;

  RawSprites(int count_, int chunks_) : count(count_), chunks(std::max(1, chunks_)) {
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> x(-64, 64), y(-36, 36), angle(0, 360);
    std::uniform_int_distribution<int> cell(0, kAtlasCells - 1);
    for (int i = 0; i < count; ++i) {
      Sprite sp;
      sp.x = x(rng);
      sp.y = y(rng);
      const float a = angle(rng) * 3.14159265358979f / 180.0f;
      sp.c = std::cos(a);
      sp.s = std::sin(a);
      sp.u0 = static_cast<float>(cell(rng) * 32) / 256.0f;
      sp.v0 = static_cast<float>(cell(rng) * 32) / 256.0f;
      sp.order = i % 4;
      sprites.push_back(sp);
    }
    std::stable_sort(sprites.begin(), sprites.end(), [](const Sprite& a, const Sprite& b) { return a.order < b.order; });
    const char* vs =
        "#version 330 core\n"
        "uniform vec2 uScale;\n"
        "in vec2 aPosition; in vec2 aUV; out vec2 vUV;\n"
        "void main() { vUV = aUV; gl_Position = vec4(aPosition * uScale, 0.0, 1.0); }\n";
    const char* fs =
        "#version 330 core\n"
        "uniform sampler2D uTex; in vec2 vUV; out vec4 fragColor;\n"
        "void main() { fragColor = texture(uTex, vUV); }\n";
    program = CompileProgram(vs, fs);
    glGenVertexArrays(1, &vao);
    glGenBuffers(1, &vbo);
    glGenBuffers(1, &ibo);
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(count) * 4 * 16, nullptr, GL_STREAM_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 16, nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 16, reinterpret_cast<void*>(8));
    // 16-bit indices restart per chunk: each chunk's draw uses a base vertex.
    perChunk = (count + chunks - 1) / chunks;
    std::vector<uint16_t> indices;
    for (int i = 0; i < std::min(perChunk, 16383); ++i) {
      const uint16_t b = static_cast<uint16_t>(i * 4);
      for (uint16_t k : {0, 2, 1, 1, 2, 3}) indices.push_back(static_cast<uint16_t>(b + k));
    }
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * 2), indices.data(), GL_STATIC_DRAW);
    glUseProgram(program);
    glUniform2f(glGetUniformLocation(program, "uScale"), 1.0f / 64.0f, 1.0f / 36.0f);
    glUniform1i(glGetUniformLocation(program, "uTex"), 0);
    vertices.resize(static_cast<size_t>(count) * 16);
    Frame();  // warm-up: uploads and shader compile
  }
  ~RawSprites() {
    glDeleteBuffers(1, &vbo);
    glDeleteBuffers(1, &ibo);
    glDeleteVertexArrays(1, &vao);
    glDeleteProgram(program);
  }
  void Frame() {
    target->Bind();
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glUseProgram(program);
    glBindVertexArray(vao);
    atlas->Bind(0);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(count) * 64, nullptr, GL_STREAM_DRAW);
    constexpr float h = 1.2f, du = 32.0f / 256.0f;
    for (int first = 0; first < count; first += perChunk) {
      const int n = std::min(perChunk, count - first);
      float* v = vertices.data() + static_cast<size_t>(first) * 16;
      for (int i = first; i < first + n; ++i, v += 16) {
        const Sprite& sp = sprites[i];
        const float ax = h * sp.c, ay = h * sp.s;   // local (h, 0) rotated
        const float bx = -h * sp.s, by = h * sp.c;  // local (0, h) rotated
        const float q[4][4] = {{sp.x - ax - bx, sp.y - ay - by, sp.u0, sp.v0},
                               {sp.x + ax - bx, sp.y + ay - by, sp.u0 + du, sp.v0},
                               {sp.x - ax + bx, sp.y - ay + by, sp.u0, sp.v0 + du},
                               {sp.x + ax + bx, sp.y + ay + by, sp.u0 + du, sp.v0 + du}};
        std::copy(&q[0][0], &q[0][0] + 16, v);
      }
      glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(first) * 64, static_cast<GLsizeiptr>(n) * 64,
                      vertices.data() + static_cast<size_t>(first) * 16);
      glDrawElementsBaseVertex(GL_TRIANGLES, n * 6, GL_UNSIGNED_SHORT, nullptr, first * 4);
      if (chunks > 1) glFlush();
    }
    Graphics::Finish();
  }
};

// Second argument: indices per flushed piece (0: the frame in one piece).
void BM_DrawSprites(benchmark::State& state) {
  auto window = HiddenWindow();
  if (!window) return state.SkipWithError("no OpenGL context");
  EngineSprites sprites(static_cast<int>(state.range(0)), static_cast<uint32_t>(state.range(1)));
  for (auto _ : state) sprites.Frame();
  state.counters["drawCalls"] = static_cast<double>(sprites.system.renderer().lastDrawCalls());
}
BENCHMARK(BM_DrawSprites)->Args({5000, 0})->Args({5000, 7500})->Args({5000, 3750})->Unit(benchmark::kMillisecond);

// Second argument: the number of draws, with a flush between them.
void BM_DrawSpritesRawGL(benchmark::State& state) {
  auto window = HiddenWindow();
  if (!window) return state.SkipWithError("no OpenGL context");
  RawSprites sprites(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  for (auto _ : state) sprites.Frame();
}
BENCHMARK(BM_DrawSpritesRawGL)->Args({5000, 1})->Args({5000, 4})->Unit(benchmark::kMillisecond);

// The engine's frame and both raw frames (one draw, four flushed draws) taken turn about in one
// process, frame by frame, so a machine shared with other work loads all three alike. Counters:
// the median wall time of each, and the engine's over the better raw one. The benchmark's own time
// is that of the three frames together.
void BM_DrawSpritesVsRawGL(benchmark::State& state) {
  auto window = HiddenWindow();
  if (!window) return state.SkipWithError("no OpenGL context");
  const int count = static_cast<int>(state.range(0));
  EngineSprites ours(count, static_cast<uint32_t>(state.range(1)));
  RawSprites raw1(count, 1), raw4(count, 4);
  std::vector<double> times[3];
  int turn = 0;
  for (auto _ : state) {
    // A different one goes first each time, so none always follows the same neighbour.
    for (int k = 0; k < 3; ++k) {
      const int which = (turn + k) % 3;
      const auto start = std::chrono::steady_clock::now();
      if (which == 0) ours.Frame();
      if (which == 1) raw1.Frame();
      if (which == 2) raw4.Frame();
      times[which].push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    ++turn;
  }
  auto median = [](std::vector<double>& v) {
    if (v.empty()) return 0.0;
    std::nth_element(v.begin(), v.begin() + static_cast<long>(v.size() / 2), v.end());
    return v[v.size() / 2];
  };
  const double engine = median(times[0]), one = median(times[1]), four = median(times[2]);
  state.counters["engine_ms"] = engine;
  state.counters["raw1_ms"] = one;
  state.counters["raw4_ms"] = four;
  state.counters["ratio"] = engine / std::max(1e-9, std::min(one, four));
}
// Second argument: the engine's indices per flushed piece (0, its default: one piece).
BENCHMARK(BM_DrawSpritesVsRawGL)->Args({5000, 0})->Args({5000, 7500})->Unit(benchmark::kMillisecond);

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
  CameraView view;
  view.orthographic = true;
  view.orthographicSize = 36;
  view.pixelWidth = 1280;
  view.pixelHeight = 720;
  const ViewBounds bounds = view.Bounds();
  DrawList list;
  for (auto _ : state) {
    list.Clear();
    for (SpriteRenderer* s : sprites) s->DrawInView(list, s->node()->worldMatrix(), bounds);
    list.End();
    benchmark::DoNotOptimize(list.spriteVertices().data());
  }
  (void)system;
}
BENCHMARK(BM_BuildSpriteBatch)->Arg(5000)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace apsis::engine
