// "apsis shot": a scene drawn headless (offscreen GL) into a PNG.
#include <CLI/CLI.hpp>
#include <cstdio>
#include <memory>
#include <regex>

#include "app/boot_engine.hpp"
#include "app/commands.hpp"
#include "app/exit_codes.hpp"
#include "app/part_sheet.hpp"
#include "engine/engine.hpp"
#include "engine/render/image.hpp"
#include "engine/render/render_system.hpp"
#include "engine/render/screen.hpp"
#include "engine/render/window.hpp"

namespace apsis::app {

namespace {
// The values here are the defaults for options not given. When parts is set, scene is ignored.
struct ShotOptions {
  std::string scene;
  std::string size = "720x1280";
  std::string out;
  int frames = 3;
  bool parts = false;
};

// Checks the size, opens a GL context, boots the engine, loads the scene, runs the frames and
// captures the picture. A bad size is thrown so that Main prints the usage; later failures return
// false.
bool RunShot(const ShotOptions& o) {
  std::smatch m;
  static const std::regex sizePattern(R"(^(\d{1,5})x(\d{1,5})$)");
  // The pattern must match before the groups are read, and its five digits keep stoi within range.
  // 99999x1 passes the pattern but fails the 8192 limit.
  if (!std::regex_match(o.size, m, sizePattern) || std::stoi(m[1]) < 1 || std::stoi(m[2]) < 1 ||
      std::stoi(m[1]) > 8192 || std::stoi(m[2]) > 8192) {
    throw CommandLineError("shot: --size must be WIDTHxHEIGHT, each 1 to 8192 (got \"" + o.size + "\")");
  }
  const int width = std::stoi(m[1]), height = std::stoi(m[2]);
  // Screenshots never need a display.
  engine::WindowOptions wo;
  wo.offscreen = true;
  wo.hidden = true;
  wo.width = 64;
  wo.height = 64;
  wo.vsync = false;
  // Declared before the engine, so it is destroyed after it and the context outlasts the engine.
  auto window = engine::Window::Open(wo);
  if (!window) {
    std::fprintf(stderr, "apsis shot: no OpenGL context could be created\n");
    return false;
  }
  engine::Engine engine;
  auto& render = BootEngine(engine, nullptr);  // the window only lends its context: captures draw offscreen
  // Set before the scene loads, so that it is built for the picture's size and not the window's 64
  // by 64.
  engine::Screen::SetSize(width, height);
  // The casts matter: 720 / 1280 in integers would be 0, not 0.5625.
  if (o.parts) RegisterPartSheetScene(engine, float(width) / float(height));
  const auto scene = StartScene(engine, o.parts ? std::string(kPartSheetScene) : o.scene);
  if (!scene || !engine.LoadScene(*scene)) return false;
  // The default 3 frames pass 0.05 seconds; with 0 the capture follows the load directly.
  engine.RunFrames(o.frames, 1.0 / 60.0);
  engine::Image image = render.Capture(engine, width, height);
  if (!engine::WritePng(o.out, image)) {
    std::fprintf(stderr, "apsis shot: cannot write %s\n", o.out.c_str());
    return false;
  }
  std::printf("%s: %dx%d, scene %s\n", o.out.c_str(), width, height, scene->c_str());
  return true;
}
}  // namespace

CommandRun SetupShot(CLI::App& sub) {
  // Parsing fills these options after this function has returned, so the bound references need
  // shared storage that the returned function keeps alive.
  auto o = std::make_shared<ShotOptions>();
  sub.add_option("--scene", o->scene, "Scene to draw (the first scene when not given)")
      ->check(CLI::Validator(&CheckSceneName, "SCENE"));
  sub.add_option("--size", o->size, "Picture size WIDTHxHEIGHT in pixels")->capture_default_str();
  sub.add_flag("--parts", o->parts, "Draw the icon sheet of every shipped part instead of a scene");
  sub.add_option("--frames", o->frames, "Frames to run before the picture")->check(CLI::Range(0, 100000));
  sub.add_option("out", o->out, "PNG file to write")->required();
  return [o] { return RunShot(*o); };
}

}  // namespace apsis::app
