// The flight frame of BM_FlightFrame along a climb: the Two-Stage Orbiter moved to a height over
// the pad and a sideways speed (a climb at 5 km, the upper air at 20 km, above the air at 45 km on
// a near-circular orbit), so the frames where the sky thins, the clouds pass and the stars show
// are measured too. Argument: height in km.
#include <benchmark/benchmark.h>

#include <cmath>

#include "flight_on_the_pad.hpp"

namespace {

using namespace apsis;

void BM_FlightFrameAt(benchmark::State& state) {
  bench::FlightOnThePad flight;
  if (flight.error) return state.SkipWithError(flight.error);
  const double altitude = static_cast<double>(state.range(0)) * 1000;
  // Sideways speed rising with height to a near-circular orbit at the top; in the air a climb
  // that keeps the rocket near its height while it is measured.
  const double speed = std::min(altitude / 45000, 1.0) * 2200;
  flight.PlaceAt(altitude, speed, altitude < 30000 ? 120 : 0);
  if (flight.error) return state.SkipWithError(flight.error);
  for (auto _ : state) flight.Frame();
  state.counters["height_km"] = Ref::mainVessel ? Ref::mainVesselHeight / 1000 : -1;
}
BENCHMARK(BM_FlightFrameAt)->Arg(5)->Arg(20)->Arg(45)->Unit(benchmark::kMillisecond);

}  // namespace
