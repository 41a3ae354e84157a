// A map frame with every shipped body, 1000 vessel icons and two trajectories; the closest
// approach between two vessels; the label placer with 60 labels.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/files.hpp"
#include "engine/render/draw_list.hpp"
#include "engine/render/immediate_drawable.hpp"
#include "map/element_manager.hpp"
#include "map/map_drawing.hpp"
#include "map/map_source.hpp"
#include "map/map_view.hpp"
#include "orbit/closest_approach.hpp"
#include "planets/asset_loader.hpp"

namespace apsis {
namespace {

// The function-local static builds the loader on the first call only, so the benchmarks that ask
// for it share one load. It is never deleted, which keeps every Planet pointer taken from it valid
// until the process ends. The user directory is set before LoadAssets so that the load already
// runs with the temporary one.
AssetLoader& Shipped() {
  static AssetLoader* loader = [] {
    auto* l = new AssetLoader;
    engine::files::SetUserDir(std::filesystem::temp_directory_path() / "apsis-map-bench");
    l->LoadAssets();
    return l;
  }();
  return *loader;
}

class BenchVessel : public MapVessel {
 public:
  Planet* body = nullptr;
  Double3 position, velocity;
  std::vector<Orbit> orbits;
  Planet* Body() const override { return body; }
  Double3 Position() const override { return position; }
  Double3 Velocity() const override { return velocity; }
  bool RealTime() const override { return false; }
  bool OnSurface() const override { return false; }
  std::vector<Orbit>& Orbits() override { return orbits; }
};

// A fixed world for the map: time stands at 5000 and nothing moves between frames. MainVessel and
// StartBody take the front of their lists, so at least one vessel and one body must be added
// before the map asks for them.
class BenchSource : public MapSource {
 public:
  std::vector<Planet*> bodies;
  // Owns the vessels, while live holds plain pointers to them in the same order. Each vessel has
  // its own allocation, so the pointers returned by Add survive growth of the vector.
  std::vector<std::unique_ptr<BenchVessel>> vessels;
  std::vector<MapVessel*> live;
  double GlobalTime() const override { return 5000; }
  const std::vector<Planet*>& Bodies() const override { return bodies; }
  std::vector<MapVessel*> Vessels() const override { return live; }
  MapVessel* MainVessel() const override { return live.front(); }
  Planet* StartBody() const override { return bodies.front(); }

  // Places a vessel at the given polar angle and sends it counter-clockwise, at right angles to
  // its radius. The speed is a multiple of circular speed, with mass serving as the gravitational
  // parameter: 1.0 gives a circle, and 1.02 at 2.6e6 gives an eccentricity of 1.02² - 1 = 0.04, so
  // the orbit climbs to about 2.82e6.
  BenchVessel* Add(Planet* around, double radius, double angle, double speed) {
    auto v = std::make_unique<BenchVessel>();
    v->body = around;
    v->position = Double3(std::cos(angle), std::sin(angle)) * radius;
    double circular = std::sqrt(around->mass / radius);
    v->velocity = Double3(-std::sin(angle), std::cos(angle)) * (circular * speed);
    // Needs position and velocity already set, and uses the same time that the source reports to
    // the map.
    v->orbits = Orbit::CalculateOrbits(v->position, v->velocity, around, GlobalTime());
    // The raw pointer is taken before the move below, which leaves v null.
    live.push_back(v.get());
    vessels.push_back(std::move(v));
    return vessels.back().get();
  }
};

void BM_MapFrame(benchmark::State& state) {
  AssetLoader& loader = Shipped();
  BenchSource source;
  Planet* start = loader.planets.Find(AssetLoader::startBodyName);
  // The start body goes in first because StartBody returns the front; the loop then skips it so
  // that it is listed once.
  source.bodies.push_back(start);
  for (Planet* p : loader.planets)
    if (p != start) source.bodies.push_back(p);
  source.Add(start, 2.6e6, 0, 1.02);       // the main vessel's chain
  auto* other = source.Add(start, 1.5e6, 1, 1.0);  // the target's
  // Brings the total to 1000. The radii run from 502000 to 1499000, just inside the target's
  // 1.5e6, and the 0.37 rad steps spread the icons around the body.
  for (int i = 2; i < 1000; ++i) source.Add(start, 500000 + 1000.0 * i, 0.37 * i, 1.0);
  MapView map(source);
  map.InitializeMap(start, 2e7);
  map.SetTarget({nullptr, other});
  map.Select({loader.planets.Find("Luma"), nullptr});
  MapFrame frame;
  engine::ImmediateDrawable drawable;
  engine::DrawList list;
  for (auto _ : state) {
    map.BuildFrame(frame);
    DrawMapFrame(frame, drawable);
    list.Clear();
    drawable.Draw(list, engine::Mat4{});
    list.End();
    benchmark::DoNotOptimize(list.vertices().data());
  }
  // The counters are read after the loop, so they describe the last frame built.
  state.counters["labels"] = static_cast<double>(frame.labels.size());
  state.counters["icons"] = static_cast<double>(frame.icons.size());
  state.counters["vertices"] = static_cast<double>(list.vertices().size());
}
BENCHMARK(BM_MapFrame)->Unit(benchmark::kMillisecond);

void BM_ClosestApproachVessel(benchmark::State& state) {
  AssetLoader& loader = Shipped();
  Planet* start = loader.planets.Find(AssetLoader::startBodyName);
  BenchSource source;
  // This orbit rises from 900000 to about 1.106e6 and the other is a circle at 1.2e6, so the two
  // paths never cross and the distance found stays above zero.
  auto* a = source.Add(start, 900000, 0, 1.05);
  auto* b = source.Add(start, 1200000, 2, 1.0);
  double t = 5000;
  for (auto _ : state) {
    // Moves the start of the search on by one second each time, so no two iterations pose the same
    // question.
    t += 1;
    auto approach = ClosestApproach::CalculateClosestApproachVessel(a->orbits.front(), b->orbits.front(), t);
    benchmark::DoNotOptimize(approach.distance);
  }
}
BENCHMARK(BM_ClosestApproachVessel)->Unit(benchmark::kMicrosecond);

void BM_Labels60(benchmark::State& state) {
  MapFrame frame;
  ElementManager labels;
  for (auto _ : state) {
    labels.Reset(frame, 1e7);
    // Lays the labels out eight to a row, 90 apart across and 40 apart down, using integer
    // division for the row: label 59 lands in column 3 of row 7, at (270, 280). Building the
    // strings is part of the measured time.
    for (int i = 0; i < 60; ++i)
      labels.DrawTextElement("Label " + std::to_string(i), 45, 1, i % 7,
                             {static_cast<float>(i % 8) * 90, static_cast<float>(i / 8) * 40});
    benchmark::DoNotOptimize(frame.labels.data());
  }
}
BENCHMARK(BM_Labels60)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace apsis
