/*
 * Pins down how Ref counts digits, writes durations and names scenes, using tables of inputs and
 * expected results. The calls are static and need neither a scene nor an engine.
 */
#include <gtest/gtest.h>

#include <limits>

#include "core/ref.hpp"

namespace apsis {
namespace {

TEST(GetFigure, CountsDigitsBeforeThePoint) {
  // Values below 1, negatives included, count 0 digits. Nothing is rounded up: 9.99 has 1 digit,
  // not the 2 of 10.
  const struct { double value; int figure; } cases[] = {
      {0.5, 0}, {0, 0}, {-20, 0}, {1, 1}, {9.99, 1}, {10, 2}, {99.9, 2},
      {100, 3}, {999.9, 3}, {1000, 4}, {123456789, 9}, {1e22, 23},
  };
  for (const auto& c : cases) EXPECT_EQ(Ref::GetFigure(c.value), c.figure) << c.value;
}

TEST(GetFigure, NonFiniteValuesEnd) {
  EXPECT_EQ(Ref::GetFigure(std::numeric_limits<double>::quiet_NaN()), 0);
  // The largest double is about 1.8e308 and has 309 digits, so infinity ends at that count instead
  // of going on forever.
  EXPECT_EQ(Ref::GetFigure(std::numeric_limits<double>::infinity()), 309);
}

TEST(GetTimeString, Table) {
  // Seconds are cut off, not rounded. The largest unit is written plain and the smaller ones with
  // two digits: 3725 = 3600 + 2 * 60 + 5 gives "1h 02m 05s".
  const struct { double time; const char* text; } cases[] = {
      {0, "0s"},
      {5, "5s"},
      {59.9, "59s"},
      {60, "1m 00s"},
      {65, "1m 05s"},
      {610, "10m 10s"},
      {3600, "1h 00m 00s"},
      {3725, "1h 02m 05s"},
      {86399, "23h 59m 59s"},
      {86400, "1d 00h 00m 00s"},
      {90061, "1d 01h 01m 01s"},
      {12 * 86400 + 13 * 3600 + 14 * 60 + 15, "12d 13h 14m 15s"},
      {-5, "-5s"},
  };
  for (const auto& c : cases) EXPECT_EQ(Ref::GetTimeString(c.time), c.text) << c.time;
}

TEST(GetTimeString, HugeAndNaNStayDefined) {
  EXPECT_EQ(Ref::GetTimeString(std::numeric_limits<double>::quiet_NaN()), "0s");
  // Only some text is required for infinity; its wording is left open.
  EXPECT_FALSE(Ref::GetTimeString(std::numeric_limits<double>::infinity()).empty());
}

TEST(SceneType, NamesAreTheSceneNames) {
  EXPECT_EQ(Ref::SceneName(Ref::SceneType::MainMenu), "MainMenu");
  EXPECT_EQ(Ref::SceneName(Ref::SceneType::Build), "Build");
  EXPECT_EQ(Ref::SceneName(Ref::SceneType::Game), "Game");
  EXPECT_EQ(Ref::SceneFromName("Game"), Ref::SceneType::Game);
  // The lookup is case-sensitive, and a name it does not know gives no value instead of a default
  // scene.
  EXPECT_EQ(Ref::SceneFromName("game"), std::nullopt);
}

}  // namespace
}  // namespace apsis
