#include <benchmark/benchmark.h>

#include <cmath>
#include <deque>
#include <random>
#include <vector>

#include "orbit/kepler.hpp"
#include "orbit/orbit.hpp"
#include "planets/planet.hpp"

namespace apsis {
namespace {

// Home planet of the start body's size with one moon, built the way loaded bodies are.
struct BenchSystem {
  std::deque<Planet> bodies;
  Planet* home;
  Planet* moon;

  BenchSystem() {
    home = &bodies.emplace_back(Planet::Basics{"Home", 315000, 9.8, 30000, false, 0});
    home->mass = 9.8 * 315000.0 * 315000.0;
    moon = &bodies.emplace_back(Planet::Basics{"Moon", 100000, 1.6, 10000, true, 8.0e6});
    moon->mass = 1.6 * 100000.0 * 100000.0;
    moon->parentBody = home;
    moon->meanMotion = -Kepler::Tau / Kepler::GetPeriod(0, 8.0e6, home->mass);
    moon->orbitalVelocity = moon->meanMotion * 8.0e6;
    moon->SOI = 8.0e6 * std::pow(moon->mass / home->mass, 0.4);
    moon->orbitalDepth = 1;
    home->satellites.push_back(moon);
  }
};

void BM_KeplerEllipticSolve(benchmark::State& state) {
  std::mt19937_64 rng(3);
  std::uniform_real_distribution<double> mean(-Kepler::Tau, Kepler::Tau), ecc(0, 0.99);
  std::vector<double> M(4096), e(4096);
  for (size_t i = 0; i < M.size(); ++i) M[i] = mean(rng), e[i] = ecc(rng);
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(Kepler::GetEccentricAnomaly(M[i], e[i]));
    i = (i + 1) & 4095;
  }
}
BENCHMARK(BM_KeplerEllipticSolve);

void BM_OrbitPositionAtTime(benchmark::State& state) {
  BenchSystem s;
  Double3 pos(715000, 0);
  Orbit orbit(pos, Double3(0, std::sqrt(s.home->mass / 715000) * 1.3), 0, s.home, nullptr);
  double t = 0;
  for (auto _ : state) {
    t += 13.7;  // a new time each call, as a vessel moving on rails
    benchmark::DoNotOptimize(orbit.GetPosOut(t));
  }
}
BENCHMARK(BM_OrbitPositionAtTime);

// A transfer from low orbit that meets the moon: the whole chain with its pass search.
void BM_TrajectoryChainWithEncounter(benchmark::State& state) {
  BenchSystem s;
  double r1 = 715000, r2 = 8.3e6, a = (r1 + r2) / 2;
  double travel = M_PI * std::sqrt(a * a * a / s.home->mass);
  double start = s.moon->meanMotion * travel - M_PI + 0.12;
  Double3 dir(std::cos(start), std::sin(start));
  Double3 pos = dir * r1, vel = Double3(-dir.y, dir.x) * std::sqrt(s.home->mass * (2 / r1 - 1 / a));
  if (Orbit::CalculateOrbits(pos, vel, s.home, 0).size() != 2) state.SkipWithError("no encounter");
  for (auto _ : state) benchmark::DoNotOptimize(Orbit::CalculateOrbits(pos, vel, s.home, 0));
}
BENCHMARK(BM_TrajectoryChainWithEncounter);

}  // namespace
}  // namespace apsis
