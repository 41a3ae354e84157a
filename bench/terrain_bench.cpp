// The terrain of the start body around a landing vessel: refining from the base chunks to the
// finest with colliders in one pass, the pass of a quiet frame, and a 100-part vessel resting on
// the finest chunks (to set against BM_CompoundBodyStep/100 on a flat box).
#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>

#include "app/component_types.hpp"
#include "core/ref.hpp"
#include "engine/engine.hpp"
#include "engine/files.hpp"
#include "engine/node.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/physics_system.hpp"
#include "engine/physics/rigidbody.hpp"
#include "flight/planet_manager.hpp"
#include "planets/asset_loader.hpp"

namespace {

using namespace apsis;

AssetLoader& Shipped() {
  static AssetLoader* loader = [] {
    auto* l = new AssetLoader;
    engine::files::SetUserDir(std::filesystem::temp_directory_path() / "apsis-terrain-bench");
    l->LoadAssets();
    return l;
  }();
  return *loader;
}

// The ground of the start body straight above its centre (where the launch site is), `height` up.
Double3 AboveSite(const Planet& p, double height) {
  return {0, p.Radius() + PlanetData::TerrainModule::GetTerrainSampleAtAngle(90, p) + height};
}

struct TerrainScene {
  engine::Engine engine;
  engine::PhysicsSystem& physics = engine.AddSystem<engine::PhysicsSystem>();
  Planet& body = *Shipped().planets.Find(AssetLoader::startBodyName);
  PlanetManager* manager = nullptr;
  std::vector<PlanetManager::VesselPoint> vessels;

  TerrainScene() {
    app::RegisterComponentTypes();
    manager = engine::Node::Create("Planet Manager")->AddComponent<PlanetManager>();
    manager->vesselSource = [this](std::vector<PlanetManager::VesselPoint>& out) {
      out.insert(out.end(), vessels.begin(), vessels.end());
    };
    Ref::positionOffset = {};
  }
  ~TerrainScene() { Ref::positionOffset = {}; }
};

void BM_TerrainRefineToFinest(benchmark::State& state) {
  TerrainScene scene;
  const Double3 at = AboveSite(scene.body, 10);
  scene.manager->UpdatePositionOffset(at.roundTo1000());
  std::size_t colliders = 0;
  for (auto _ : state) {
    state.PauseTiming();
    scene.vessels.clear();
    scene.manager->LoadTerrain(&scene.body);
    scene.physics.Sync();
    scene.vessels = {{at, 0}};
    state.ResumeTiming();
    scene.manager->UpdateChuncksLoading(0.02);
    scene.physics.Sync();  // the colliders' shapes, as the next step would build them
    colliders = scene.manager->colliderChuncks.size();
  }
  state.counters["colliderChuncks"] = static_cast<double>(colliders);
}
BENCHMARK(BM_TerrainRefineToFinest)->Unit(benchmark::kMillisecond);

void BM_TerrainSteadyPass(benchmark::State& state) {
  TerrainScene scene;
  const Double3 at = AboveSite(scene.body, 10);
  scene.vessels = {{at, 0}};
  scene.manager->SwitchLocation(&scene.body, at, false, 0);
  for (int i = 0; i < 10; ++i) scene.manager->UpdateChuncksLoading(1.0 / 60);
  for (auto _ : state) scene.manager->UpdateChuncksLoading(1.0 / 60);
  state.counters["activeChuncks"] = static_cast<double>(scene.manager->activeChuncks.size());
}
BENCHMARK(BM_TerrainSteadyPass)->Unit(benchmark::kMicrosecond);

// A 10 x 10 block of 1 m boxes, one rigid body, standing on the finest chunks of the launch site.
void BM_VesselOnTerrainStep(benchmark::State& state) {
  constexpr int kParts = 100, kColumns = 10;
  constexpr float kDt = 0.02f;
  TerrainScene scene;
  scene.physics.world().SetSleepingAllowed(false);
  const Double3 ground = AboveSite(scene.body, 0);
  scene.vessels = {{ground, 0}};
  scene.manager->SwitchLocation(&scene.body, ground, false, 0);
  const Double3 base = ground - Ref::positionOffset;
  engine::Node* vessel = engine::Node::Create("Vessel");
  vessel->SetLocalPosition({static_cast<float>(base.x), static_cast<float>(base.y) + 0.6f, 0});
  auto* rb = vessel->AddComponent<engine::Rigidbody>();
  rb->mass = kParts;
  rb->centerOfMass = {0, kParts / kColumns * 0.5f};
  for (int i = 0; i < kParts; ++i) {
    engine::Node* part = engine::Node::Create("Part", vessel);
    part->SetLocalPosition({float(i % kColumns) - kColumns / 2.0f + 0.5f, float(i / kColumns), 0});
    part->AddComponent<engine::BoxCollider>();
  }
  auto step = [&] {
    rb->AddForce({0, -9.8f * rb->GetMass()});
    scene.physics.PhysicsStep(scene.engine, kDt);
    scene.physics.AfterPhysicsStep(scene.engine);
  };
  for (int i = 0; i < 200; ++i) step();  // settle onto the ground
  for (auto _ : state) step();
  const Double3 rest = Ref::positionOffset + Double3(rb->GetPosition().x, rb->GetPosition().y);
  state.counters["heightAboveGround"] = rest.magnitude2d() - ground.magnitude2d();
}
BENCHMARK(BM_VesselOnTerrainStep)->Unit(benchmark::kMicrosecond);

}  // namespace
