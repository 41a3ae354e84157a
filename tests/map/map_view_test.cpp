#include "map/map_view.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "map_fixture.hpp"
#include "planets/planet.hpp"

namespace apsis {
namespace {

using Action = MapView::Action;
using testing::MapFixture;

float Distance(Vector2 a, Vector2 b) { return std::hypot(a.x - b.x, a.y - b.y); }

TEST(MapViewTest, ZoomStaysWithinItsBounds) {
  MapFixture f;
  struct Case {
    double zoom, expected;
  };
  for (Case c : {Case{5e11, MapView::maxZoom}, Case{-1, MapView::minZoom}, Case{NAN, MapView::minZoom},
                 Case{1e5, 1e5}, Case{INFINITY, MapView::maxZoom}}) {
    SCOPED_TRACE(c.zoom);
    f.map.UpdateMapZoom(c.zoom);
    EXPECT_EQ(f.map.mapPosition.z, c.expected);
    f.Frame();
    EXPECT_TRUE(std::isfinite(f.frame.depth));
  }
}

// Zooming out past six spheres of influence of the moon follows the planet, zooming in near the
// moon follows it again, and neither moves the picture.
TEST(MapViewTest, FollowingSwitchesBodyWithoutMovingThePicture) {
  MapFixture f;
  f.source.time = 1234;
  Planet* moon = f.system.moon;
  f.map.Follow(moon, {20000, -5000});
  f.map.UpdateMapZoom(2 * moon->SOI);
  f.Frame();
  ASSERT_EQ(f.map.followingPlanet, moon);
  Vector2 moonBefore = f.map.NodePosition(moon), homeBefore = f.map.NodePosition(f.system.home);

  f.map.UpdateMapZoom(6.5 * moon->SOI);
  f.Frame();
  EXPECT_EQ(f.map.followingPlanet, f.system.home);
  EXPECT_LT(Distance(f.map.NodePosition(moon), moonBefore), 1e-4);
  EXPECT_LT(Distance(f.map.NodePosition(f.system.home), homeBefore), 1e-4);

  f.map.UpdateMapZoom(3 * moon->SOI);
  f.Frame();
  EXPECT_EQ(f.map.followingPlanet, moon);
  EXPECT_LT(Distance(f.map.NodePosition(moon), moonBefore), 1e-4);

  // Dragging far from the moon follows the planet again, the picture moving only by the drag.
  float depth = f.frame.depth;
  f.map.Drag({static_cast<float>(3 * moon->SOI / 10000), 0});
  f.Frame();
  EXPECT_EQ(f.map.followingPlanet, f.system.home);
  EXPECT_NEAR(f.map.NodePosition(moon).x, moonBefore.x - 3 * moon->SOI / 10000, 1e-3);
  EXPECT_EQ(f.frame.depth, depth);
}

TEST(MapViewTest, FollowingAVesselStopsWhenDraggedAwayWithoutAJump) {
  MapFixture f;
  auto* other = f.source.AddOrbiting(f.system.home, 900000, 1.0);
  f.Frame();
  f.map.Select({nullptr, other});
  f.map.ToggleFollow();
  ASSERT_EQ(f.map.followVessel, other);
  f.Frame();
  EXPECT_LT(Distance(f.map.VesselIconPosition(other), {0, 0}), 1e-4);  // centred on it
  double zoom = f.map.mapPosition.z;
  f.map.Drag({static_cast<float>(zoom / 10000), 0});  // one zoom away: still followed
  EXPECT_EQ(f.map.followVessel, other);
  f.Frame();
  Vector2 before = f.map.NodePosition(f.system.home);
  f.map.Drag({static_cast<float>(0.5 * zoom / 10000), 0});
  EXPECT_EQ(f.map.followVessel, nullptr);
  EXPECT_EQ(f.map.followingPlanet, f.system.home);
  EXPECT_FALSE(f.map.selected);  // a vessel selection goes with it
  f.Frame();
  EXPECT_NEAR(f.map.NodePosition(f.system.home).x, before.x - 0.5 * zoom / 10000, 1e-3);
  EXPECT_NEAR(f.map.NodePosition(f.system.home).y, before.y, 1e-3);
}

TEST(MapViewTest, TapsPickBodiesBeforeVessels) {
  MapFixture f;
  f.map.UpdateMapZoom(3e7);
  f.Frame();
  Vector2 home = f.map.NodePosition(f.system.home);
  Vector2 main = f.map.VesselIconPosition(f.source.main);
  ASSERT_LT(Distance(home, main), f.map.mapPosition.z * 0.04 / 10000);  // the icon lies on the body
  EXPECT_TRUE(f.map.OnClickEmpty(main));
  EXPECT_EQ(f.map.selected.planet, f.system.home);

  f.map.UpdateMapZoom(1e5);
  f.Frame();
  EXPECT_TRUE(f.map.OnClickEmpty(f.map.VesselIconPosition(f.source.main)));
  EXPECT_EQ(f.map.selected.vessel, f.source.main);
  f.Frame();
  // The main vessel's menu: no target, switch or destroy.
  for (const MapFrame::Button& b : f.frame.buttons) {
    EXPECT_NE(b.action, static_cast<int>(Action::Target));
    EXPECT_NE(b.action, static_cast<int>(Action::Switch));
    EXPECT_NE(b.action, static_cast<int>(Action::Destroy));
  }
  f.map.Target();
  EXPECT_FALSE(f.map.target);

  EXPECT_FALSE(f.map.OnClickEmpty({1e3, 1e3}));
  EXPECT_FALSE(f.map.selected);
}

// Select a body, focus it, target it through the menu's buttons, untarget it: the transfer
// window goes with the target.
TEST(MapViewTest, MenuButtonsFocusTargetAndUntarget) {
  MapFixture f;
  Planet* moon = f.system.moon;
  auto tapButton = [&](Action action) {
    f.Frame();
    for (const MapFrame::Button& b : f.frame.buttons)
      if (b.action == static_cast<int>(action)) return f.map.OnClickEmpty(b.centre);
    return false;
  };
  f.map.UpdateMapZoom(3e7);
  f.Frame();
  ASSERT_TRUE(f.map.OnClickEmpty(f.map.NodePosition(moon)));
  ASSERT_EQ(f.map.selected.planet, moon);
  ASSERT_TRUE(tapButton(Action::Focus));
  EXPECT_EQ(f.map.followingPlanet, moon);
  EXPECT_DOUBLE_EQ(f.map.mapPosition.z, 2.5 * moon->SOI);
  EXPECT_FALSE(f.map.selected);

  f.map.UpdateMapZoom(3e7);
  f.Frame();
  ASSERT_TRUE(f.map.OnClickEmpty(f.map.NodePosition(moon)));
  ASSERT_TRUE(tapButton(Action::Target));
  EXPECT_EQ(f.map.target.planet, moon);
  EXPECT_EQ(f.map.transferWindowData.transferType, TransferWindow::TransferType::ToSatellite);
  f.Frame();
  EXPECT_TRUE(f.frame.targetMarker);
  EXPECT_FALSE(f.frame.meshes.empty());  // the orbit marker

  ASSERT_TRUE(f.map.OnClickEmpty(f.map.NodePosition(moon)));
  f.Frame();
  bool unset = false;
  for (const MapFrame::Button& b : f.frame.buttons) unset |= b.text == "Unset Target";
  EXPECT_TRUE(unset);
  ASSERT_TRUE(tapButton(Action::Target));
  EXPECT_FALSE(f.map.target);
  EXPECT_EQ(f.map.transferWindowData.transferType, TransferWindow::TransferType::None);
  f.Frame();
  EXPECT_FALSE(f.frame.targetMarker);
  EXPECT_TRUE(f.frame.meshes.empty());
}

// The window belongs to the body the main vessel is at: after a change of sphere of influence
// it is rebuilt for the new one.
TEST(MapViewTest, TransferWindowFollowsTheDepartureBody) {
  MapFixture f;
  f.map.SetTarget({f.system.moon, nullptr});
  EXPECT_EQ(f.map.transferWindowData.departure, f.system.home);
  f.source.main->body = f.system.moon;
  f.source.main->position = {300000, 0};
  f.source.main->orbits = Orbit::CalculateOrbits(f.source.main->position, {0, 600}, f.system.moon, 0);
  f.Frame();
  EXPECT_EQ(f.map.transferWindowData.transferType, TransferWindow::TransferType::None);
  EXPECT_TRUE(f.frame.meshes.empty());
  f.source.main->body = f.system.home;
  f.source.main->position = {700000, 0};
  f.source.main->orbits = Orbit::CalculateOrbits(f.source.main->position,
                                                 testing::CircularVelocity(*f.system.home, {700000, 0}), f.system.home, 0);
  f.Frame();
  EXPECT_EQ(f.map.transferWindowData.departure, f.system.home);
  EXPECT_EQ(f.map.transferWindowData.transferType, TransferWindow::TransferType::ToSatellite);
}

TEST(MapViewTest, DestroyedTargetAndSelectionAreDropped) {
  MapFixture f;
  auto* other = f.source.AddOrbiting(f.system.home, 900000, 2.0);
  f.map.Select({nullptr, other});
  f.map.Target();
  ASSERT_EQ(f.map.target.vessel, other);
  f.map.Select({nullptr, other});
  f.map.RunAction(Action::Destroy);
  EXPECT_EQ(f.source.destroyed.size(), 1u);
  f.Frame();
  EXPECT_FALSE(f.map.target);
  EXPECT_FALSE(f.map.selected);
}

TEST(MapViewTest, OrbitLineLevelsFadeByDepth) {
  MapFixture f;
  // Following the planet, zoomed in: its own level (the moon's line) is seen, the sun's level not.
  f.map.UpdateMapZoom(1e6);
  EXPECT_EQ(f.map.LevelAlpha(2), 1);
  EXPECT_EQ(f.map.LevelAlpha(0), 0);
  EXPECT_EQ(f.map.LevelAlpha(1), 0);
  f.map.UpdateMapZoom(5.9 * f.system.home->SOI);
  EXPECT_EQ(f.map.LevelAlpha(1), 1);
}

}  // namespace
}  // namespace apsis
