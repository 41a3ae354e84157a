#pragma once
// A terrain manager on a fresh engine with the shipped bodies, and vessels given as points that the
// test moves by hand.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>
#include <vector>

#include "app/component_types.hpp"
#include "core/ref.hpp"
#include "engine/engine.hpp"
#include "engine/node.hpp"
#include "planets/asset_loader.hpp"
#include "flight/planet_manager.hpp"
#include "support/temp_folder.hpp"

namespace apsis::testing {

class TerrainTest : public ::testing::Test {
 protected:
  TerrainTest() {
    app::RegisterComponentTypes();
    user.emplace(folder.path());
    Ref::positionOffset = {};
    Ref::velocityOffset = {};
    loader.LoadAssets();
    manager = engine::Node::Create("Planet Manager")->AddComponent<PlanetManager>();
    manager->vesselSource = [this](std::vector<PlanetManager::VesselPoint>& out) {
      out.insert(out.end(), vessels.begin(), vessels.end());
    };
  }
  ~TerrainTest() override {
    Ref::positionOffset = {};
    Ref::velocityOffset = {};
  }

  Planet& Body(const std::string& name) { return *loader.planets.Find(name); }
  // A point `height` metres above the ground at `turn` of the circumference.
  static Double3 Above(const Planet& p, double turn, double height) {
    const double ground = PlanetData::TerrainModule::GetTerrainSampleAtAngle(turn * 360, p);
    const double r = p.Radius() + ground + height;
    const double a = turn * 2 * std::numbers::pi;
    return {r * std::cos(a), r * std::sin(a)};
  }
  // Loads `p` around a vessel at `at` (the origin snaps to it).
  void LoadAround(Planet& p, Double3 at, double speed = 0) {
    vessels = {{at, speed}};
    manager->SwitchLocation(&p, at, false, 0);
  }
  // The children of split chunks are listed, the split ones are hidden and not; every listed
  // chunk's neighbours continue it without a gap.
  void ExpectConsistent() {
    double covered = 0;
    for (const Chunck* c : manager->activeChuncks) {
      EXPECT_FALSE(c->Hidden()) << c->from;
      covered += c->size;
    }
    EXPECT_NEAR(covered, 1.0, 1e-9);
    // Neighbours in turn order meet: finest ones (with colliders) within a millimetre, coarser ones,
    // drawn relative to the body's centre in single precision, within its rounding there.
    std::vector<const Chunck*> order(manager->activeChuncks.begin(), manager->activeChuncks.end());
    std::sort(order.begin(), order.end(), [](const Chunck* a, const Chunck* b) { return a->from < b->from; });
    for (std::size_t i = 0; i < order.size(); ++i) {
      const Chunck& a = *order[i];
      const Chunck& b = *order[(i + 1) % order.size()];
      const Double3 end = a.origin + Double3(a.Surface().back().x, a.Surface().back().y);
      const Double3 start = b.origin + Double3(b.Surface().front().x, b.Surface().front().y);
      const bool finest = a.LODId == b.LODId && a.origin.magnitude2d() > 0 && b.origin.magnitude2d() > 0;
      const double radius = std::max(end.magnitude2d(), 1.0);
      const double tolerance = finest ? 1e-3 : 2 * std::ldexp(1.0, std::ilogb(radius) - 23);
      EXPECT_LT((end - start).magnitude2d(), tolerance) << "between levels " << a.LODId << " and " << b.LODId << " at " << b.from;
    }
    for (const Chunck* c : manager->colliderChuncks)
      EXPECT_NE(std::find(manager->activeChuncks.begin(), manager->activeChuncks.end(), c), manager->activeChuncks.end());
  }

  engine::Engine engine;
  TempFolder folder;
  std::optional<ScopedUserDir> user;
  AssetLoader loader;
  PlanetManager* manager = nullptr;
  std::vector<PlanetManager::VesselPoint> vessels;
};

}  // namespace apsis::testing
