#include "engine/render/window_placement.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "engine/store.hpp"
#include "support/temp_folder.hpp"

namespace apsis::engine {
namespace {

constexpr float kPortrait = 9.f / 16.f;

TEST(WindowPlacement, FirstWindowFitsTheUsableAreaAtTheGameAspect) {
  struct Case {
    WindowRect usable;
    WindowRect expected;
  } cases[] = {
      {{0, 0, 1280, 800}, {437, 40, 405, 720}},      // the laptop that opened a 960 px window at y = -80
      {{0, 32, 1920, 1048}, {694, 84, 531, 943}},    // a task bar at the top
      {{1920, 0, 1080, 1920}, {1974, 96, 972, 1728}},  // a portrait monitor to the right
      {{0, 0, 400, 1200}, {20, 280, 360, 640}},      // narrower than the aspect: width decides
  };
  for (const Case& c : cases) {
    const WindowRect r = FitWindow(c.usable, kPortrait);
    EXPECT_EQ(r, c.expected) << r.x << "," << r.y << " " << r.w << "x" << r.h;
    EXPECT_GE(r.y, c.usable.y);
    EXPECT_LE(r.y + r.h, c.usable.y + c.usable.h);
  }
}

TEST(WindowPlacement, SavedPlaceIsKeptOnlyWhileADisplayStillShowsIt) {
  const std::vector<WindowRect> two = {{0, 0, 1920, 1080}, {1920, 0, 1280, 1024}};
  const std::vector<WindowRect> one = {{0, 0, 1920, 1080}};
  const WindowPlacement onSecond{{2000, 100, 500, 880}, false};
  EXPECT_EQ(ChoosePlacement(onSecond, two, kPortrait), onSecond);
  // The second monitor is gone: back to the first-start window on the primary display.
  EXPECT_EQ(ChoosePlacement(onSecond, one, kPortrait).rect, FitWindow(one[0], kPortrait));
  const WindowPlacement titleAbove{{100, -200, 500, 880}, false};  // its title bar is off screen
  EXPECT_EQ(ChoosePlacement(titleAbove, one, kPortrait).rect, FitWindow(one[0], kPortrait));
  const WindowPlacement tooTall{{100, 0, 700, 1400}, false};  // from a larger screen
  EXPECT_EQ(ChoosePlacement(tooTall, one, kPortrait).rect, FitWindow(one[0], kPortrait));
  const WindowPlacement full{{10, 10, 500, 880}, true};
  EXPECT_EQ(ChoosePlacement(full, one, kPortrait), full);
  EXPECT_EQ(ChoosePlacement(std::nullopt, {}, kPortrait).rect.h, 900);  // no display known
}

TEST(WindowPlacement, StoredPlacementReadsBackAndPartialRecordsAreIgnored) {
  testing::TempFolder dir("placement");
  Store store(dir.path() / "store.sqlite3");
  EXPECT_EQ(LoadWindowPlacement(store), std::nullopt);
  const WindowPlacement p{{-300, 20, 640, 1000}, true};
  SaveWindowPlacement(store, p);
  EXPECT_EQ(LoadWindowPlacement(store), p);
  store.Delete("window.h");
  EXPECT_EQ(LoadWindowPlacement(store), std::nullopt);
}

}  // namespace
}  // namespace apsis::engine
