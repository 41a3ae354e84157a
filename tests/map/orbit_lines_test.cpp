#include "map/orbit_lines.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "core/localization_manager.hpp"
#include "map_fixture.hpp"
#include "orbit/kepler.hpp"
#include "planets/planet.hpp"

namespace apsis {
namespace {

using testing::CircularVelocity;
using testing::MapFixture;

struct Drawn {
  MapFrame frame;
  ElementManager labels;
  OrbitLines::Context context{frame, labels, 3e6, 0, [](const Planet*) { return Vector2(); },
                              [](const Planet*) { return 1.0f; }};
  Drawn(double zoom, double time) {
    context.zoom = zoom;
    context.globalTime = time;
    labels.Reset(frame, zoom);
  }
  int Labels(const std::string& prefix) const {
    int n = 0;
    for (const auto& l : frame.labels) n += l.text.starts_with(prefix);
    return n;
  }
};

TEST(OrbitLinesTest, CircularOrbitIsARingWithBothApsides) {
  testing::HomeSystem s;
  Double3 pos(700000, 0);
  std::vector<Orbit> chain = Orbit::CalculateOrbits(pos, CircularVelocity(*s.home, pos), s.home, 0);
  Drawn d(1e6, 0);
  OrbitLines::DrawOrbitLines(d.context, chain);
  ASSERT_EQ(d.frame.lines.size(), 1u);
  EXPECT_TRUE(d.frame.lines[0].loop);
  for (Vector2 p : d.frame.lines[0].points) EXPECT_NEAR(std::hypot(p.x, p.y), 70, 1e-3);
  EXPECT_EQ(d.frame.dotted.size(), 2u);  // periapsis and apoapsis
  EXPECT_EQ(d.Labels("Periapsis\n"), 1);
  EXPECT_EQ(d.Labels("Apoapsis\n"), 1);
  // The height under each reads in the player's language, like the flight display's.
  for (const auto& [lang, unit] : {std::pair{"zh", "千米"}, std::pair{"en", "km"}}) {
    LocalizationManager::GetInstance().setLang(lang);
    Drawn t(1e6, 0);
    OrbitLines::DrawOrbitLines(t.context, chain);
    for (const auto& l : t.frame.labels) EXPECT_TRUE(l.text.ends_with(unit)) << lang << ": " << l.text;
  }
  LocalizationManager::GetInstance().setLang("zh");

  // With periapsis below the surface only apoapsis is marked.
  Double3 low(330000, 0);
  std::vector<Orbit> falling = Orbit::CalculateOrbits(low, CircularVelocity(*s.home, low) * 0.8, s.home, 0);
  ASSERT_LT(falling.front().periapsis, s.home->Radius());
  Drawn e(1e6, 0);
  OrbitLines::DrawOrbitLines(e.context, falling);
  EXPECT_EQ(e.frame.dotted.size(), 1u);
  EXPECT_EQ(e.Labels("Periapsis\n"), 0);

  std::vector<Orbit> empty;
  Drawn none(1e6, 0);
  OrbitLines::DrawOrbitLines(none.context, empty);
  EXPECT_TRUE(none.frame.lines.empty());
}

// From near the planet out to the moon's radius, arriving at the moon before apoapsis: the arc
// ends at the encounter, and the periapsis (after the encounter) is not marked.
TEST(OrbitLinesTest, EncounterArcShowsNoPeriapsisAfterTheEncounter) {
  testing::HomeSystem s;
  double R = s.moon->OrbitHeight();
  double rp = 700000, ra = 1.3 * R;
  double a = (rp + ra) / 2, speed = std::sqrt(s.home->mass * (2 / rp - 1 / a));
  std::vector<Orbit> chain;
  double time = 0;
  for (; time < 3e5 && chain.empty(); time += 300) {
    chain = Orbit::CalculateOrbits({rp, 0}, {0, speed}, s.home, time);
    if (chain.front().orbitType != Orbit::Type::Encounter) chain.clear();
  }
  ASSERT_FALSE(chain.empty());
  Orbit& first = chain.front();
  ASSERT_LT(first.orbitEndTime, first.GetNextTrueAnomalyPassageTime(first.timeIn + 1, 0));
  Drawn d(3e7, first.timeIn + 1);
  std::vector<Orbit> only{first};
  OrbitLines::DrawOrbitLines(d.context, only);
  ASSERT_EQ(d.frame.lines.size(), 1u);
  EXPECT_FALSE(d.frame.lines[0].loop);
  EXPECT_EQ(d.frame.lines[0].points.size(), 201u);
  EXPECT_EQ(d.Labels("Periapsis\n"), 0);
  // The arc ends where the segment ends.
  Vector2 end = d.frame.lines[0].points.back();
  Double3 exit = first.GetPosOut(first.orbitEndTime) / 10000;
  EXPECT_NEAR(end.x, exit.x, 0.5);
  EXPECT_NEAR(end.y, exit.y, 0.5);
}

TEST(OrbitLinesTest, CounterLabelShowsFromEightPercentOfTheZoom) {
  testing::HomeSystem s;
  for (double length : {0.05, 0.09, 0.2}) {
    Drawn d(1e6, 0);
    OrbitLines::DrawCounter(d.context, {0, 0}, {length * 1e6, 0}, {1, 1, 1, 1}, s.home, "X\n", 0, 0);
    EXPECT_EQ(d.frame.dotted.size(), 1u);  // the line is always drawn
    if (length < 0.08) EXPECT_TRUE(d.frame.labels.empty());
    else EXPECT_NEAR(d.frame.labels.at(0).alpha, std::min(1.0, (length / 0.08 - 1) * 4), 1e-5);
  }
}

TEST(ElementManagerTest, OverlappedLabelOfLowerPriorityFadesThenHides) {
  MapFrame frame;
  ElementManager labels;
  labels.Reset(frame, 10000);
  Vector2 extent = labels.TextExtent("Moon", 45);
  float margin = 0.01f;
  labels.DrawTextElement("Moon", 45, 1, 10, {0, 0});
  labels.DrawTextElement("Moon", 45, 1, 5, {2 * extent.x + 0.5f * margin, 0});  // half a margin apart
  labels.DrawTextElement("Moon", 45, 1, 20, {0, 0.1f * extent.y});              // on top, higher
  labels.DrawTextElement("Moon", 45, 1, 0, {100, 100});                         // far away
  ASSERT_EQ(frame.labels.size(), 4u);
  EXPECT_EQ(frame.labels[0].alpha, 0);  // covered by the higher one
  EXPECT_NEAR(frame.labels[1].alpha, 0.5, 1e-3);
  EXPECT_EQ(frame.labels[2].alpha, 1);
  EXPECT_EQ(frame.labels[3].alpha, 1);
  labels.DrawTextElement("gone", 45, 0, 0, {0, 0});
  EXPECT_EQ(frame.labels.size(), 4u);
}

}  // namespace
}  // namespace apsis

namespace apsis {
namespace {

// Leaving the moon onto an orbit of the planet: the planet orbit's line starts at the entry point.
TEST(OrbitLinesTest, OrbitAfterAnEscapeStartsAtTheEntryPoint) {
  for (double sense : {1.0, -1.0}) {
    SCOPED_TRACE(sense);
    testing::HomeSystem s;
    Double3 pos(300000, 0);
    // Prograde or retrograde to the moon's own motion, just past escape speed.
    Double3 vel = testing::CircularVelocity(*s.moon, pos, sense) * 1.43;
    std::vector<Orbit> chain = Orbit::CalculateOrbits(pos, vel, s.moon, 0);
    ASSERT_GE(chain.size(), 2u);
    ASSERT_EQ(chain[0].orbitType, Orbit::Type::Escape);
    ASSERT_EQ(chain[1].planet, s.home);
    chain.erase(chain.begin() + 2, chain.end());
    chain[1].orbitType = Orbit::Type::Eternal;  // drawn as a closed orbit whatever it meets later
    Drawn d(3e7, 0);
    d.context.nodePosition = [&](const Planet* body) {
      return body == s.moon ? (s.moon->GetPosOut(0) / 10000).toVector2() : Vector2();
    };
    OrbitLines::DrawOrbitLines(d.context, chain);
    ASSERT_EQ(d.frame.lines.size(), 2u);
    const MapFrame::Line& ellipse = d.frame.lines[1];
    ASSERT_TRUE(ellipse.loop);
    Double3 entry = chain[1].GetPosOut(chain[1].timeIn) / 10000;
    EXPECT_NEAR(ellipse.points.front().x, entry.x, 1.0);
    EXPECT_NEAR(ellipse.points.front().y, entry.y, 1.0);
  }
}

}  // namespace
}  // namespace apsis
