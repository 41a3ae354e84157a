// The renderer draws the same pictures on an OpenGL ES 3.0 context (phones, WebGL2) as on desktop
// OpenGL 3.3 core: each scene is shot by the program on both and the pictures are compared.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/render/image.hpp"
#include "engine/render/internal/graphics.hpp"
#include "engine/render/window.hpp"
#include "support/program_run.hpp"

namespace {

// Sets APSIS_GL for a scope and puts back what was there: the whole binary also runs with it set.
class ContextSwitch {
 public:
  explicit ContextSwitch(const std::string& api) {
    // Copied into a string because the setenv below may invalidate the pointer getenv returned.
    if (const char* old = std::getenv("APSIS_GL")) old_ = old;
    setenv("APSIS_GL", api.c_str(), 1);
  }
  ~ContextSwitch() {
    if (old_.empty())
      unsetenv("APSIS_GL");
    else
      setenv("APSIS_GL", old_.c_str(), 1);
  }

 private:
  std::string old_;
};

TEST(ContextTypes, TheSwitchChoosesTheContextType) {
  using apsis::engine::Graphics;
  // The unknown value "vulkan" is expected to give the desktop context.
  const std::vector<std::pair<std::string, bool>> cases = {{"gles3", true}, {"gl33", false}, {"vulkan", false}};
  for (const auto& [api, embedded] : cases) {
    SCOPED_TRACE(api);
    ContextSwitch use(api);
    apsis::engine::WindowOptions options;
    options.hidden = options.offscreen = true;
    options.width = options.height = 16;
    // Opened while the switch is in force; declared after it, the window also closes before the
    // variable is restored.
    auto window = apsis::engine::Window::Open(options);
    ASSERT_TRUE(window);
    EXPECT_EQ(Graphics::Embedded(), embedded);
  }
}

// Has the program draw one scene under the given context type and returns the picture's path. The
// type is part of the file name, so the two pictures of a scene don't overwrite each other.
std::filesystem::path Shoot(const std::string& api, const std::vector<std::string>& scene, const std::string& name) {
  const auto out = std::filesystem::path(APSIS_BINARY_DIR) / "render_tests" / ("context_" + name + "_" + api + ".png");
  std::filesystem::create_directories(out.parent_path());
  // An old picture must go first, or a run that wrote nothing would leave it to be compared as if
  // new.
  std::filesystem::remove(out);
  ContextSwitch use(api);
  std::vector<std::string> args = {"shot", "--size", "180x320"};
  args.insert(args.end(), scene.begin(), scene.end());
  args.push_back(out.string());
  const auto run = apsis::testing::RunProgram(args);
  // EXPECT rather than ASSERT, since ASSERT macros return without a value and this function
  // returns a path.
  EXPECT_EQ(run.exitCode, 0) << run.all();
  return out;
}

TEST(ContextTypes, ScenesLookTheSameOnOpenGlEsAndDesktopOpenGl) {
  const std::vector<std::pair<std::string, std::vector<std::string>>> scenes = {
      {"menu", {"--scene", "MainMenu"}}, {"build", {"--scene", "Build"}}, {"game", {"--scene", "Game"}}, {"parts", {"--parts"}}};
  for (const auto& [name, args] : scenes) {
    SCOPED_TRACE(name);
    const auto desktop = apsis::engine::ReadImage(Shoot("gl33", args, name));
    const auto embedded = apsis::engine::ReadImage(Shoot("gles3", args, name));
    // Stops here if either picture could not be read, before both are dereferenced.
    ASSERT_TRUE(desktop && embedded);
    ASSERT_EQ(desktop->width, embedded->width);
    ASSERT_EQ(desktop->height, embedded->height);
    ASSERT_EQ(desktop->pixels.size(), embedded->pixels.size());
    int worst = 0;
    size_t off = 0, lit = 0;
    for (size_t i = 0; i < desktop->pixels.size(); ++i) {
      // Compared channel by channel; a difference of up to 2 of 255 counts as rounding.
      const int d = std::abs(int(desktop->pixels[i]) - int(embedded->pixels[i]));
      worst = std::max(worst, d);
      off += d > 2;
      lit += desktop->pixels[i] > 16;
    }
    EXPECT_LE(worst, 2) << off << " channels differ by more than rounding";
    // Two black pictures would match perfectly, so more than one channel in fifty must be brighter
    // than 16.
    EXPECT_GT(lit, desktop->pixels.size() / 50) << "the picture is nearly empty";
  }
}

}  // namespace
