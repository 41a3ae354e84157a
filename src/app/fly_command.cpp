// "apsis fly": a design flown headless from the start body's pad in the real flight scene, as fast
// as the machine steps it (one physics step a frame, no drawing), by a flight program or, without
// one, at full throttle on the pad. A report of the flight on stdout; the program's prints and the
// game's log on stderr.
#include <CLI/CLI.hpp>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>

#include "app/commands.hpp"
#include "app/exit_codes.hpp"
#include "app/headless_flight.hpp"
#include "core/ref.hpp"
#include "engine/engine.hpp"
#include "engine/files.hpp"
#include "flight/controller.hpp"
#include "flight/part.hpp"
#include "flight/parts_manager.hpp"
#include "flight/program/flight_program.hpp"
#include "flight/program/vessel_link.hpp"
#include "flight/vessel.hpp"
#include "flight/vessel_modules.hpp"
#include "parts/blueprint.hpp"

namespace apsis::app {

namespace {

struct FlyOptions {
  std::string blueprint;
  std::string program;
  std::optional<double> until;
  std::string report = "text";
  std::string telemetry;
};

// The flight's figures as the report gives them.
struct FlightReport {
  std::string outcome;  // "finished", "failed", "time up", "thrust test"
  std::string error;
  double flightTime = 0, maxAltitude = 0, maxDynamicPressure = 0, maxG = 0;
  VesselReadout end;
  std::vector<double> deltaV{0};     // spent per stage, from the engines' thrust over the mass
  std::vector<double> stageFuel{0};  // fuel left in each stage's tanks when the next was staged
  int partsAtStart = 0, partsLost = 0, vesselParts = 0;
  double timesRealTime = 0;
  std::vector<std::string> bodies;  // every body the vessel was at, in order
  // Each time the vessel came to rest on a surface after flying: where, how fast it came down
  // (the speed of the step before the contact), with how many parts, and for how long it stayed.
  struct Touchdown {
    std::string body;
    double time = 0, speed = 0, stood = 0;
    int parts = 0;
  };
  std::vector<Touchdown> touchdowns;
};

// Follows the bodies and the touchdowns from one readout to the next.
void Track(FlightReport& report, const VesselReadout& before, const VesselReadout& now) {
  if (!now.body.empty() && (report.bodies.empty() || report.bodies.back() != now.body)) report.bodies.push_back(now.body);
  const bool down = now.situation == "landed";
  if (down && before.situation != "landed" && before.situation != "on pad")
    report.touchdowns.push_back({now.body, now.time, before.speed, 0, static_cast<int>(now.parts)});
  if (down && !report.touchdowns.empty() && before.situation == "landed")
    report.touchdowns.back().stood = now.time - report.touchdowns.back().time;
}

int LiveParts(const Vessel& v) {
  int n = 0;
  if (v.partsManager)
    for (const Part* p : v.partsManager->parts)
      if (p && !p->destroyed()) ++n;
  return n;
}

int CountParts() {
  int n = 0;
  if (Controller* c = Controller::Main())
    for (Vessel* v : c->vessels)
      if (v) n += LiveParts(*v);
  return n;
}

std::vector<const EngineKind*> MainVesselEnginesOn() {
  std::vector<const EngineKind*> on;
  if (const Vessel* v = Ref::mainVessel.get(); v && v->partsManager)
    for (const EngineKind* e : v->partsManager->engineModules)
      if (e && e->EngineOn()) on.push_back(e);
  return on;
}

// Counts the stages the program lights, so Δv and fuel are kept per stage: a stage() that starts
// an engine begins one, a separator's only parts the rocket.
class CountingLink : public VesselLink {
 public:
  int Stage() override {
    const std::vector<const EngineKind*> before = MainVesselEnginesOn();
    const int used = VesselLink::Stage();
    for (const EngineKind* e : MainVesselEnginesOn())
      if (std::find(before.begin(), before.end(), e) == before.end()) {
        ++stages;
        break;
      }
    return used;
  }
  int stages = 0;
};

double Finite(double x) { return std::isfinite(x) ? x : -1; }

void PrintText(const FlightReport& r) {
  std::printf("outcome: %s\n", r.outcome.c_str());
  if (!r.error.empty()) std::printf("error: %s\n", r.error.c_str());
  std::printf("flight time: %.2f s\nsituation: %s at %s\n", r.flightTime, r.end.situation.c_str(), r.end.body.c_str());
  std::printf("max altitude: %.1f m\n", r.maxAltitude);
  if (std::isfinite(r.end.apoapsis))
    std::printf("apoapsis: %.1f m\n", r.end.apoapsis);
  else
    std::printf("apoapsis: none (escaping)\n");
  std::printf("periapsis: %.1f m\n", r.end.periapsis);
  std::printf("max dynamic pressure: %.1f\nmax g: %.2f\n", r.maxDynamicPressure, r.maxG);
  for (std::size_t i = 0; i < r.deltaV.size(); ++i)
    std::printf("stage %zu: delta-v spent %.1f m/s, fuel left %.3f\n", i, r.deltaV[i], r.stageFuel[i]);
  std::printf("fuel left: %.3f\nparts lost: %d of %d\nparts of the vessel: %d\n", r.end.fuel, r.partsLost,
              r.partsAtStart, r.vesselParts);
  std::printf("bodies:");
  for (const std::string& b : r.bodies) std::printf(" %s", b.c_str());
  std::printf("\n");
  for (const auto& t : r.touchdowns)
    std::printf("touchdown at %s at %.0f s: %.2f m/s, %d parts, stood %.0f s\n", t.body.c_str(), t.time, t.speed, t.parts,
                t.stood);
  std::printf("times real time: %.0f\n", r.timesRealTime);
}

void PrintJson(const FlightReport& r) {
  nlohmann::json stages = nlohmann::json::array();
  for (std::size_t i = 0; i < r.deltaV.size(); ++i) stages.push_back({{"delta_v", r.deltaV[i]}, {"fuel_left", r.stageFuel[i]}});
  nlohmann::json touchdowns = nlohmann::json::array();
  for (const auto& t : r.touchdowns)
    touchdowns.push_back({{"body", t.body}, {"time", t.time}, {"speed", t.speed}, {"parts", t.parts}, {"stood", t.stood}});
  const nlohmann::json j = {{"outcome", r.outcome},
                            {"error", r.error},
                            {"flight_time", r.flightTime},
                            {"situation", r.end.situation},
                            {"body", r.end.body},
                            {"max_altitude", r.maxAltitude},
                            {"apoapsis", Finite(r.end.apoapsis)},
                            {"periapsis", r.end.periapsis},
                            {"speed", r.end.speed},
                            {"max_dynamic_pressure", r.maxDynamicPressure},
                            {"max_g", r.maxG},
                            {"stages", stages},
                            {"fuel_left", r.end.fuel},
                            {"parts_at_start", r.partsAtStart},
                            {"parts_lost", r.partsLost},
                            {"vessel_parts", r.vesselParts},
                            {"bodies", r.bodies},
                            {"touchdowns", touchdowns},
                            {"times_real_time", r.timesRealTime}};
  std::printf("%s\n", j.dump(2).c_str());
}

bool RunFly(const FlyOptions& o) {
  if (o.report != "text" && o.report != "json") throw CommandLineError("fly: --report is text or json");
  const std::optional<std::string> text = engine::files::ReadText(o.blueprint);
  const std::optional<Blueprint> design = text ? Blueprint::FromText(*text, o.blueprint) : std::nullopt;
  if (!design) {
    std::fprintf(stderr, "apsis fly: %s is not a readable design\n", o.blueprint.c_str());
    return false;
  }
  CountingLink link;
  std::unique_ptr<FlightProgram> program;
  if (!o.program.empty()) {
    program = std::make_unique<FlightProgram>(link);
    if (!program->LoadFile(o.program)) {
      std::fprintf(stderr, "apsis fly: %s\n", program->error().c_str());
      return false;
    }
  }
  // Without a program: a thrust test of a minute; with one, until it ends (a year at most).
  const double until = o.until.value_or(program ? 365.25 * 86400 : 60);

  ScratchUserDir user;
  if (user.path.empty()) {
    std::fprintf(stderr, "apsis fly: no scratch folder could be made\n");
    return false;
  }
  engine::files::SetUserDir(user.path);
  engine::Engine engine;
  HeadlessFlight flight;
  flight.SetLink(link);
  if (!flight.Launch(engine, *design)) {
    std::fprintf(stderr, "apsis fly: %s\n", flight.error().c_str());
    return false;
  }

  std::ofstream telemetry;
  if (!o.telemetry.empty()) {
    telemetry.open(o.telemetry);
    if (!telemetry) {
      std::fprintf(stderr, "apsis fly: cannot write %s\n", o.telemetry.c_str());
      return false;
    }
    telemetry << "time,altitude,terrain_altitude,speed,vertical_speed,horizontal_speed,apoapsis,periapsis,mass,"
                 "throttle,thrust,dynamic_pressure,g_load,angle,situation,body\n";
  }

  FlightReport report;
  report.partsAtStart = CountParts();
  const double start = Controller::GlobalTime();
  double nextRow = start;
  if (!program) {
    link.SetThrottle(1);
    link.SetEngines(true);
    link.Stage();
  }
  VesselReadout last = flight.readout();
  const auto wallStart = std::chrono::steady_clock::now();
  bool ok = true;
  while (true) {
    if (flight.readout().time - start >= until) {
      report.outcome = program ? "time up" : "thrust test";
      if (program) {
        report.error = "the program had not finished after " + std::to_string(until) + " s";
        ok = false;
      }
      break;
    }
    const VesselReadout before = flight.readout();
    const FlightProgram::State state = flight.Step(program.get());
    if (program)
      if (const std::string out = program->TakeOutput(); !out.empty()) std::fprintf(stderr, "%s", out.c_str());
    if (state == FlightProgram::State::Finished) {
      report.outcome = "finished";
      break;
    }
    if (state == FlightProgram::State::Failed) {
      report.outcome = "failed";
      report.error = program->error();
      ok = false;
      break;
    }
    const VesselReadout& r = flight.readout();
    Track(report, last, r);
    last = r;
    const double now = r.time, step = flight.frameTime();
    if (!Ref::timeWarping && r.mass > 0 && step > 0) {
      while (static_cast<int>(report.deltaV.size()) <= link.stages) {
        report.deltaV.push_back(0);
        report.stageFuel.push_back(0);
      }
      report.deltaV[link.stages] += r.thrust / r.mass * step;
      report.stageFuel[link.stages] = r.stageFuel;
    }
    report.maxAltitude = std::max(report.maxAltitude, r.altitude);
    // A warped frame can jump over the top of the path (minutes a frame): it reached the apoapsis.
    if (before.timeToApoapsis <= step && std::isfinite(before.apoapsis) && before.body == r.body)
      report.maxAltitude = std::max(report.maxAltitude, before.apoapsis);
    report.maxDynamicPressure = std::max(report.maxDynamicPressure, r.dynamicPressure);
    report.maxG = std::max(report.maxG, r.gLoad);
    if (telemetry && now >= nextRow) {
      telemetry << r.time << ',' << r.altitude << ',' << r.terrainAltitude << ',' << r.speed << ',' << r.verticalSpeed
                << ',' << r.horizontalSpeed << ',' << Finite(r.apoapsis) << ',' << r.periapsis << ',' << r.mass << ','
                << r.throttle << ',' << r.thrust << ',' << r.dynamicPressure << ',' << r.gLoad << ',' << r.angle << ','
                << r.situation << ',' << r.body << '\n';
      nextRow = now + 1;
    }
  }
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
  report.end = flight.readout();
  report.flightTime = report.end.time - start;
  report.partsLost = std::max(0, report.partsAtStart - CountParts());
  report.vesselParts = Ref::mainVessel ? LiveParts(*Ref::mainVessel) : 0;
  report.timesRealTime = wall > 0 ? report.flightTime / wall : 0;
  if (!report.error.empty()) std::fprintf(stderr, "apsis fly: %s\n", report.error.c_str());
  if (o.report == "json")
    PrintJson(report);
  else
    PrintText(report);
  // The scene is torn down before the scratch folder goes.
  engine.LoadScene(Ref::SceneName(Ref::SceneType::MainMenu));
  return ok;
}

}  // namespace

CommandRun SetupFly(CLI::App& sub) {
  auto o = std::make_shared<FlyOptions>();
  sub.add_option("blueprint", o->blueprint, "Design file (.bp) to fly")->required()->check(CLI::ExistingFile);
  sub.add_option("--program", o->program, "Flight program (Lua) that flies it")->check(CLI::ExistingFile);
  sub.add_option("--until", o->until, "Game seconds after which the flight ends")->check(CLI::PositiveNumber);
  sub.add_option("--report", o->report, "Report format: text or json")->check(CLI::IsMember({"text", "json"}));
  sub.add_option("--telemetry", o->telemetry, "CSV file of the flight, one row a game second");
  return [o] { return RunFly(*o); };
}

}  // namespace apsis::app
