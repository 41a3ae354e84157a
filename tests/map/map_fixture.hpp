/*
 * Feeds the map view from an in-memory source whose clock, bodies and vessels are plain fields
 * that a test sets directly. The ready-made fixture joins that source to a small planetary system,
 * puts a main vessel in orbit and builds a first frame. Later changes to the source reach the
 * stored frame when Frame() runs again. Switch requests are only recorded, while destroy requests
 * also remove the vessel.
 */
#pragma once
// A sun, a planet and its moon with vessels that hold a state or a chain, for the map's rules.
#include <memory>
#include <vector>

#include "map/map_source.hpp"
#include "map/map_view.hpp"
#include "orbit/test_system.hpp"

namespace apsis::testing {

class FixtureVessel : public MapVessel {
 public:
  Planet* body = nullptr;
  Double3 position, velocity;
  bool realTime = false, onSurface = false;
  std::vector<Orbit> orbits;

  Planet* Body() const override { return body; }
  Double3 Position() const override { return position; }
  Double3 Velocity() const override { return velocity; }
  bool RealTime() const override { return realTime; }
  bool OnSurface() const override { return onSurface; }
  std::vector<Orbit>& Orbits() override { return orbits; }
};

class FixtureSource : public MapSource {
 public:
  double time = 0;
  std::vector<Planet*> bodies;
  std::vector<std::unique_ptr<FixtureVessel>> vessels;
  FixtureVessel* main = nullptr;
  Planet* start = nullptr;
  // Pointers in `destroyed` are for counting or comparing only, because Destroy frees the vessel
  // right after recording it.
  std::vector<MapVessel*> destroyed, switched;

  double GlobalTime() const override { return time; }
  const std::vector<Planet*>& Bodies() const override { return bodies; }
  std::vector<MapVessel*> Vessels() const override {
    std::vector<MapVessel*> live;
    for (const auto& v : vessels) live.push_back(v.get());
    return live;
  }
  MapVessel* MainVessel() const override { return main; }
  Planet* StartBody() const override { return start; }
  void SwitchTo(MapVessel* v) override { switched.push_back(v); }
  void Destroy(MapVessel* v) override {
    destroyed.push_back(v);
    std::erase_if(vessels, [&](const auto& p) { return p.get() == v; });
  }

  // A vessel on a circular counter-clockwise orbit of `radius` at angle `angle` around `around`,
  // on rails with its chain.
  FixtureVessel* AddOrbiting(Planet* around, double radius, double angle = 0, double speedFactor = 1) {
    auto v = std::make_unique<FixtureVessel>();
    v->body = around;
    v->position = Double3(std::cos(angle), std::sin(angle)) * radius;
    v->velocity = CircularVelocity(*around, v->position) * speedFactor;
    // The chain starts at the source's current `time`, so a test that needs another start sets the
    // clock before adding the vessel.
    v->orbits = Orbit::CalculateOrbits(v->position, v->velocity, around, time);
    vessels.push_back(std::move(v));
    // The vessel lives on the heap, so this pointer survives growth of the vector and ends with
    // Destroy.
    return vessels.back().get();
  }
};

struct MapFixture {
  HomeSystem system;
  FixtureSource source;
  // Built from `source`, which therefore has to be declared above it.
  MapView map{source};
  MapFrame frame;

  MapFixture() {
    source.bodies = {system.sun, system.home, system.moon};
    source.start = system.home;
    source.main = source.AddOrbiting(system.home, 700000);
    map.InitializeMap(system.home, 3e6);
    map.BuildFrame(frame);
  }
  void Frame() { map.BuildFrame(frame); }
};

}  // namespace apsis::testing
