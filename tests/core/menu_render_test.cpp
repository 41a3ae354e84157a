// The message line and the warning window as the player sees them, drawn offscreen.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>

#include "engine/render/image.hpp"
#include "engine/render/window.hpp"
#include "menu_fixture.hpp"
#include "support/gl_window.hpp"

namespace apsis {
namespace {

class MenuRenderTest : public MenuSceneTest {
 protected:
  static void SetUpTestSuite() {
    glWindow = testing::OpenHiddenGlWindow();
  }
  static void TearDownTestSuite() { glWindow.reset(); }
  void SetUp() override {
    if (!glWindow) GTEST_SKIP() << "no OpenGL context can be created here";
    window = glWindow.get();
    MenuSceneTest::SetUp();
    render->presentWindow = false;
  }
  engine::Image Capture(const char* name) {
    engine::Image image = render->Capture(eng, 750, 1334);
    const std::filesystem::path out = std::filesystem::path(APSIS_BINARY_DIR) / "render_tests";
    std::filesystem::create_directories(out);
    engine::WritePng(out / (std::string("render_") + name + ".png"), image);
    return image;
  }
  // Brightest channel value inside a box of pixels (y up from the bottom).
  static int Brightest(const engine::Image& image, int x0, int y0, int x1, int y1) {
    int best = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x)
        for (int c = 0; c < 3; ++c) best = std::max<int>(best, image.At(x, y)[c]);
    return best;
  }
  static void ExpectColour(const engine::Image& image, int x, int y, int r, int g, int b) {
    const uint8_t* p = image.At(x, y);
    EXPECT_NEAR(p[0], r, 10) << x << "," << y;
    EXPECT_NEAR(p[1], g, 10) << x << "," << y;
    EXPECT_NEAR(p[2], b, 10) << x << "," << y;
  }

  static inline std::unique_ptr<engine::Window> glWindow;
};

TEST_F(MenuRenderTest, WarningWindowShowsItsButtonsOverTheBackdrop) {
  MenuManager::ShowWarning("Delete this design?", {600, 360}, "Delete", [] {}, "Keep", nullptr, 300);
  eng.Frame(kFrame);
  const engine::Image image = Capture("menu_warning");
  // Positions as laid out for the capture's screen size.
  const int buttonY = static_cast<int>(menu->confirmButton()->worldPosition().y);
  ExpectColour(image, 375 + 280, buttonY + 25, 41, 120, 219);  // confirm, right of the centre
  ExpectColour(image, 375 - 280, buttonY + 25, 77, 84, 102);   // cancel, left of it
  ExpectColour(image, 375, buttonY, 23, 28, 41);               // the window between them
  ExpectColour(image, 20, 20, 3, 5, 9);                        // dimmed scene around it
  EXPECT_GT(Brightest(image, 105, 667, 645, 800), 200);        // the warning's text
  EXPECT_GT(Brightest(image, 375 + 20, buttonY - 20, 375 + 290, buttonY + 20), 200);  // label
}

TEST_F(MenuRenderTest, MessageLineShowsThenFadesAway) {
  MenuManager::ShowMsg("燃料不足 Not enough fuel", 1.f, true);
  eng.Frame(kFrame);
  const engine::Image shown = Capture("menu_message");
  const int y = static_cast<int>(menu->msgText->node()->worldPosition().y);  // laid out for the capture
  EXPECT_GT(Brightest(shown, 100, y - 30, 650, y + 30), 200);
  Run(1.1);
  EXPECT_LT(Brightest(Capture("menu_message_faded"), 100, y - 30, 650, y + 30), 10);
}

}  // namespace
}  // namespace apsis
