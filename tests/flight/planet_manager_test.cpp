// Terrain chunks refined around vessels: seams, colliders in time, levels from player files, the
// switch messages and coarsening back when the vessels leave.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/localization_manager.hpp"
#include "engine/files.hpp"
#include "engine/layers.hpp"
#include "engine/physics/physics_system.hpp"
#include "orbit/test_system.hpp"
#include "planets/planet_validation.hpp"
#include "support/log_capture.hpp"
#include "terrain_fixture.hpp"

namespace apsis::testing {
namespace {

// Exercises the terrain that the fixture's manager builds from chunks around vessels. A test loads
// a body with LoadTerrain or LoadAround, may move the entries in vessels and run
// UpdateChuncksLoading frame by frame, then inspects activeChuncks and colliderChuncks. Surface
// and vessel positions are relative to the body's centre, while physics works in a scene shifted
// by Ref::positionOffset, so the offset is subtracted before a ray cast and added back to its hit.
// Further tests cover refused detail levels, the switch messages, a switch to no body and the
// small scaled copies.
std::vector<Planet*> TerrainBodies(AssetLoader& loader) {
  std::vector<Planet*> out;
  for (std::size_t i = 0; i < loader.planets.size(); ++i)
    if (Planet* p = loader.planets.Find(loader.planets.KeyAt(i)); p->data.hasTerrain) out.push_back(p);
  return out;
}

Double3 Global(const Chunck& c, Vector2 p) { return c.origin + Double3(p.x, p.y); }

// How far `point` (relative to the body's centre) lies from the surface line of the colliders.
double DistanceToGround(const PlanetManager& manager, Double3 point) {
  // With no collider chunks the result stays infinite, so a caller checking for a small distance
  // fails instead of passing on nothing.
  double nearest = std::numeric_limits<double>::infinity();
  for (const Chunck* c : manager.colliderChuncks)
    for (std::size_t k = 0; k + 1 < c->Surface().size(); ++k) {
      const Double3 a = Global(*c, c->Surface()[k]), b = Global(*c, c->Surface()[k + 1]);
      // t is where the point projects onto the segment, as a share of its length. Clamping keeps
      // the nearest point on the segment: 12 m along a 10 m segment gives 1.2, cut to 1, so the
      // distance is taken to b.
      const double t = std::clamp(Double3::Dot(point - a, b - a) / (b - a).sqrMagnitude2d(), 0.0, 1.0);
      nearest = std::min(nearest, (a + (b - a) * t - point).magnitude2d());
    }
  return nearest;
}

TEST_F(TerrainTest, EveryBodysChunksMeetAtTheirSeams) {
  const auto bodies = TerrainBodies(loader);
  ASSERT_GE(bodies.size(), 5u);
  for (Planet* p : bodies) {
    SCOPED_TRACE(p->Name());
    manager->LoadTerrain(p);
    ASSERT_EQ(manager->activeChuncks.size(), 50u);
    for (std::size_t i = 0; i < 50; ++i) {
      const Chunck& a = *manager->activeChuncks[i];
      // The modulo closes the ring: chunk 49 is compared with chunk 0, which covers the seam at
      // the full turn.
      const Chunck& b = *manager->activeChuncks[(i + 1) % 50];
      EXPECT_LT((Global(a, a.Surface().back()) - Global(b, b.Surface().front())).magnitude2d(), 1e-3) << i;
    }
    // The finest chunks on either side of each base seam, with their origins snapped to kilometres,
    // as a landing builds them.
    const auto& levels = p->data.TERRAIN_DATA.DETAIL_LEVELS;
    const int finest = static_cast<int>(levels.size()) - 1;
    // The number of finest segments that fit round the body, cut to a whole number: a radius of
    // 100000 and a size of 6 give 104719.75, so 104719.
    const double lod = std::trunc(2 * std::numbers::pi * p->Radius() / levels.back().verticeSize);
    for (int i = 0; i < 50; ++i) {
      double from = i / 50.0;  // the last child of each split: from + size at every level
      // Adds half of each parent's size in turn. With i = 0 and finest = 2 that is 1/100 + 1/200 =
      // 0.015; the chunk is 1/200 = 0.005 long and so ends at 0.02, the start of the next base
      // chunk.
      for (int l = 1; l <= finest; ++l) from += 1.0 / (std::ldexp(1.0, l) * 50);
      const double size = 1.0 / (std::ldexp(1.0, finest) * 50);
      Chunck left(from, size, finest, lod, *p, nullptr, false, true);
      // The remainder is taken before the division, so for i = 49 the right-hand chunk starts at
      // 0, like the first base chunk, and not at 1.
      Chunck right((i + 1) % 50 / 50.0, size, finest, lod, *p, nullptr, false, true);
      const double gap = (Global(left, left.Surface().back()) - Global(right, right.Surface().front())).magnitude2d();
      EXPECT_LT(gap, 1e-3) << "seam " << i + 1;
    }
  }
}

TEST_F(TerrainTest, VesselTenMetresUpHasGroundUnderItAfterOnePass) {
  auto& physics = engine::PhysicsSystem::Of(engine);
  const unsigned ground = engine::layers::Mask(engine::layers::FromName("Celestial Body"));
  for (Planet* p : TerrainBodies(loader)) {
    SCOPED_TRACE(p->Name());
    // Right above a base seam, where the finest chunks of two base chunks meet.
    const double turn = 13.0 / 50;
    const Double3 at = Above(*p, turn, 10);
    LoadAround(*p, at);
    ASSERT_FALSE(manager->colliderChuncks.empty());
    ExpectConsistent();
    const Double3 down = (-at).normalized2d();
    const Double3 along(-down.y, down.x);
    // Straight down beside the seam, and slanted across it, each from 10 m above its own ground.
    const double perMetre = 1 / (2 * std::numbers::pi * p->Radius());
    std::vector<std::pair<Double3, Double3>> rays;
    // Quarters are exact in binary, so side comes to exactly 0 and the ray right on the seam can
    // be left out; sixteen remain.
    for (double side = -2; side <= 2; side += 0.25)
      if (side != 0) rays.push_back({Above(*p, turn + side * perMetre, 10), down});
    // The start is moved sideways by 10 * slant metres, as far as the ray drifts while it drops 10
    // m: 5 m for a slant of 0.5.
    for (double slant = -0.5; slant <= 0.5; slant += 0.125)
      if (slant != 0)
        rays.push_back({Above(*p, turn - 10 * slant * perMetre, 10), (down + along * slant).normalized2d()});
    for (const auto& [start, direction] : rays) {
      const Double3 from = start - Ref::positionOffset;
      auto hit = physics.RayCast(from.toVector2(), direction.toVector2(), 60, ground);
      const double side = Double3::Dot(start - at, along);
      ASSERT_TRUE(hit) << side << " m along the ground from the seam";
      // On the ground line, not on a stray piece above or below it.
      EXPECT_LT(DistanceToGround(*manager, Ref::positionOffset + Double3(hit->point.x, hit->point.y)), 0.01) << side;
    }
  }
}

TEST_F(TerrainTest, ColliderPiecesAreSmallConvexAndFollowTheWholeSurface) {
  for (Planet* p : TerrainBodies(loader)) {
    SCOPED_TRACE(p->Name());
    LoadAround(*p, Above(*p, 0.61, 3));
    ASSERT_FALSE(manager->colliderChuncks.empty());
    for (const Chunck* c : manager->colliderChuncks) {
      const auto pieces = c->ColliderPieces();
      std::size_t next = 0;  // the surface point the next piece must start at
      for (const auto& piece : pieces) {
        ASSERT_GE(piece.size(), 4u);
        ASSERT_LE(piece.size(), Chunck::kMaxPieceVertices);
        EXPECT_EQ(piece.front().x, c->Surface()[next].x);
        EXPECT_EQ(piece.front().y, c->Surface()[next].y);
        // Two of a piece's vertices are not surface points, so n vertices span n - 3 surface
        // segments, and the next piece starts on the point where this one ends. A piece of 4 holds
        // two surface points and moves next by 1.
        next += piece.size() - 3;
        for (std::size_t k = 0; k < piece.size(); ++k) {
          const Vector2 a = piece[k], b = piece[(k + 1) % piece.size()], d = piece[(k + 2) % piece.size()];
          // The cross product of two successive edges is positive only for a left turn. Asking it
          // of every corner, wrapping past the last vertex, also rejects repeated points and
          // corners that are straight.
          EXPECT_GT(double(b.x - a.x) * (d.y - b.y) - double(b.y - a.y) * (d.x - b.x), 0) << "convex, counter-clockwise";
        }
      }
      EXPECT_EQ(next, c->Surface().size() - 1) << "the pieces end at the chunk's last point";
    }
  }
}

TEST_F(TerrainTest, FastDescentInTheMovingFrameMeetsAColliderBeforeTheGround) {
  Planet& verda = Body(AssetLoader::startBodyName);
  const double turn = 0.31;
  const double speed = 2000, dt = 0.02;
  LoadAround(verda, Above(verda, turn, 40000), speed);
  auto& physics = engine::PhysicsSystem::Of(engine);
  const unsigned ground = engine::layers::Mask(engine::layers::FromName("Celestial Body"));
  bool met = false;
  // Each frame drops 2000 * 0.02 = 40 m, which gives a thousand frames; the rays are cast at 120,
  // 80 and 40 m.
  for (double height = 40000; height > 0; height -= speed * dt) {
    const Double3 at = Above(verda, turn, height);
    vessels = {{at, speed}};
    // The offset jumps in steps of 1000 as the vessel falls, so the scene position further down is
    // worked out after this call, and colliders loaded before a jump must still line up.
    manager->UpdatePositionOffset(at.roundTo1000());
    manager->UpdateChuncksLoading(dt);
    if (height > 3 * speed * dt) continue;
    // Within three frames of the ground: it is there, under the vessel.
    const Double3 scene = at - Ref::positionOffset;
    met = physics.RayCast(scene.toVector2(), (-at).normalized2d().toVector2(), 200, ground).has_value();
    ASSERT_TRUE(met) << "no collider " << height << " m above the ground";
  }
  EXPECT_TRUE(met);
}

TEST_F(TerrainTest, EverythingMergesBackWhenTheVesselsLeave) {
  Planet& verda = Body(AssetLoader::startBodyName);
  LoadAround(verda, Above(verda, 0.2, 5));
  ASSERT_FALSE(manager->colliderChuncks.empty());
  // Skim the ground, climb away, then no vessel at all; the chunk tree stays whole throughout.
  Double3 last = Above(verda, 0.2, 5);
  for (int frame = 0; frame < 600; ++frame) {
    // Half the run stays at 5 m; then each frame climbs 500 m, up to 149500 m at frame 599.
    const double height = frame < 300 ? 5 : (frame - 300) * 500.0;
    const Double3 at = Above(verda, 0.2 + frame * 2e-5, height);
    vessels = {{at, (at - last).magnitude2d() * 60}};
    last = at;
    manager->UpdateChuncksLoading(1.0 / 60);
    ExpectConsistent();
  }
  vessels.clear();
  // The merge may take several updates, as long as it is down to the 50 base chunks after twenty.
  for (int frame = 0; frame < 20; ++frame) manager->UpdateChuncksLoading(1.0 / 60);
  ExpectConsistent();
  EXPECT_EQ(manager->activeChuncks.size(), 50u);
  EXPECT_EQ(manager->ChunckCount(), 50u);
  EXPECT_TRUE(manager->colliderChuncks.empty());
  EXPECT_FALSE(manager->ColliderChuncksLoaded());
}

TEST_F(TerrainTest, BadDetailLevelsDropTheTerrainWithALoggedLine) {
  using Level = PlanetData::TerrainModule::DetailLevel;
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // Each pair holds a distance and a vertex size; the rising case is wrong because 9000 follows
  // 5000.
  const std::vector<std::pair<const char*, std::vector<Level>>> cases = {
      {"one level", {{1e9, 2000}}},
      {"size 0", {{1e9, 2000}, {5000, 0}}},
      {"size 0.01", {{1e9, 2000}, {5000, 0.01f}}},
      {"not a number", {{1e9, nan}, {5000, 6}}},
      {"rising distances", {{1e9, 2000}, {5000, 200}, {9000, 6}}},
      {"a level coarser than one segment", {{1e9, 1e9f}, {5000, 6}}},
  };
  Planet& verda = Body(AssetLoader::startBodyName);
  // The levels are overwritten in place below, so the data is put back after the loop. The loop
  // uses only EXPECT checks, so a failing case doesn't skip that.
  const PlanetData saved = verda.data;
  for (const auto& [name, levels] : cases) {
    SCOPED_TRACE(name);
    verda.data.TERRAIN_DATA.DETAIL_LEVELS = levels;
    LogCapture log;
    LoadAround(verda, Above(verda, 0.25, 10));
    manager->UpdateChuncksLoading(0.02);
    EXPECT_EQ(manager->ChunckCount(), 0u);
    bool refused = false;
    for (const auto& line : log.infos) refused |= line.find("Terrain of " + verda.Name() + " not loaded") != std::string::npos;
    EXPECT_TRUE(refused);
    EXPECT_FALSE(DetailLevelProblems(verda.data).empty());
  }
  verda.data = saved;
  EXPECT_TRUE(DetailLevelProblems(verda.data).empty());
}

TEST_F(TerrainTest, SwitchMessages) {
  TestSystem system;
  Planet* sun = system.Add("Sun", 1e6, 20, 1000);
  Planet* home = system.Add("Home", 1e5, 9.8, 1000, sun, 1e9);
  Planet* other = system.Add("Other", 1e5, 9.8, 1000, sun, 2e9);
  Planet* moon = system.Add("Moon", 2e4, 1.6, 1000, home, 1e7);
  // A step between parent and child gives a message that names the child in both directions; a
  // jump between branches, no change and no previous body give an empty string.
  const struct {
    Planet *from, *to;
    std::string message;
  } cases[] = {
      {home, moon, "进入了Moon的引力范围"},
      {moon, home, "离开了Moon的引力范围"},
      {sun, home, "进入了Home的引力范围"},
      {home, other, ""},
      {moon, other, ""},
      {home, home, ""},
      {nullptr, home, ""},
  };
  // The new body is the first argument, the reverse of the order in the table.
  for (const auto& c : cases) EXPECT_EQ(PlanetManager::SwitchedPlanetMsg(c.to, c.from), c.message);
  // In English the pieces read as a sentence round the body's name.
  LocalizationManager& texts = LocalizationManager::GetInstance();
  // The manager is a single shared instance, so the language is set back at the end for the tests
  // that follow.
  const std::string language = texts.language;
  const auto table = engine::files::ReadText(engine::files::DataDir() / LocalizationManager::kTable);
  ASSERT_TRUE(table);
  texts.LoadTable(*table, "lang.txt");
  texts.setLang("en");
  EXPECT_EQ(texts.Translate(PlanetManager::SwitchedPlanetMsg(home, moon)), "Left Moon's sphere of influence");
  EXPECT_EQ(texts.Translate(PlanetManager::SwitchedPlanetMsg(moon, home)), "Entered Moon's sphere of influence");
  texts.setLang(language);
}

TEST_F(TerrainTest, SwitchingToNoBodyKeepsTheScene) {
  Planet& verda = Body(AssetLoader::startBodyName);
  LoadAround(verda, Above(verda, 0.25, 10));
  const std::size_t chunks = manager->ChunckCount();
  const Double3 origin = Ref::positionOffset;
  // The body, the chunk count and the offset must be the ones noted before this call.
  manager->SwitchLocation(nullptr, {}, true, 0);
  EXPECT_EQ(manager->loadedPlanet, &verda);
  EXPECT_EQ(manager->ChunckCount(), chunks);
  EXPECT_EQ(Ref::positionOffset.x, origin.x);
  EXPECT_EQ(Ref::positionOffset.y, origin.y);
}

TEST_F(TerrainTest, ScaledSpaceCopies) {
  std::vector<Planet*> bodies;
  for (std::size_t i = 0; i < loader.planets.size(); ++i) bodies.push_back(loader.planets.Find(loader.planets.KeyAt(i)));
  manager->CreateLowRezPlanets(bodies);
  ASSERT_EQ(manager->lowRezPlanets.size(), bodies.size());
  Planet& verda = Body(AssetLoader::startBodyName);
  manager->LoadTerrain(&verda);
  Ref::positionOffset = {0, verda.Radius() + 50000};
  manager->PositionLowRezPlanets(1234);
  const int scaled = engine::layers::FromName("Scaled Space");
  for (const auto& low : manager->lowRezPlanets) {
    SCOPED_TRACE(low.planet->Name());
    const engine::Node* holder = low.holder.get();
    ASSERT_TRUE(holder);
    EXPECT_EQ(holder->name(), low.planet->Name() + " (Scaled)");
    EXPECT_EQ(holder->layer(), scaled);
    EXPECT_FLOAT_EQ(holder->localScale().x, 1e-4f);
    EXPECT_EQ(low.outline != nullptr, low.planet->data.hasTerrain);
    // Position relative to the loaded body, less the scene offset, at one ten-thousandth: the 50
    // km of height count as 5 units. Both positions are taken at the time passed to
    // PositionLowRezPlanets, or orbital motion would show as an error.
    const Double3 expected = (low.planet->GetSolarSystemPosition(1234) - verda.GetSolarSystemPosition(1234) - Ref::positionOffset) * 1e-4;
    EXPECT_NEAR(holder->localPosition().x, expected.x, std::abs(expected.x) * 1e-6 + 1e-3);
    EXPECT_NEAR(holder->localPosition().y, expected.y, std::abs(expected.y) * 1e-6 + 1e-3);
  }
}

}  // namespace
}  // namespace apsis::testing
