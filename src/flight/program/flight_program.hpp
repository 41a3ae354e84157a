#pragma once
// A flight program: a Lua file run as a coroutine on the game clock. It reads the controlled
// vessel through a readout the host fills each physics step and commands it through the host's
// operations. The sandbox has only the base, math, string, table and coroutine libraries (no
// loading of other code, no files, no processes); an instruction budget between two waits stops a
// runaway loop and an allocator limit bounds its memory. Every error names the file and line.
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct lua_State;

namespace apsis {

// The target as the controlled vessel sees it. Vectors are in the vessel's own frame: x to its
// right, y along its nose.
struct TargetReadout {
  bool present = false;
  std::string name;  // a body's name, or "vessel N"
  double distance = 0, x = 0, y = 0;  // from the vessel's centre of mass to the target's, m
  double vx = 0, vy = 0;              // the target's velocity relative to the vessel, m/s
  // From the vessel's free docking port to the target's nearest free one, when both have one.
  bool ports = false;
  double portDistance = 0, portX = 0, portY = 0;
};

// Another vessel of the scene, by its number in the scene's list (valid until vessels split, dock
// or are destroyed).
struct OtherVessel {
  int number = 0;
  std::string body;
  double distance = 0;  // from the controlled vessel, m (infinite on another body)
  int parts = 0;
  bool dockingPort = false;  // has a free docking port
};

// What a program sees of its vessel, filled by the host before each step.
struct VesselReadout {
  double time = 0;             // game clock, s
  std::string body;            // the body the vessel is at
  std::string situation;       // "on pad", "flying", "in orbit", "landed", "destroyed"
  double altitude = 0;         // above the datum (the body's radius), m
  double terrainAltitude = 0;  // above the ground below, m
  double verticalSpeed = 0, horizontalSpeed = 0, speed = 0;  // m/s, relative to the body
  double apoapsis = 0, periapsis = 0;  // heights above the datum, m (infinite apoapsis when escaping)
  double period = 0;                   // s, infinite when not bound
  // Game seconds until the next apsis, infinite when there is none ahead (no apoapsis when escaping,
  // no periapsis once an open path has passed it).
  double timeToApoapsis = 0, timeToPeriapsis = 0;
  double positionAngle = 0;            // where the vessel stands around its body: degrees counter-clockwise from +x
  double mass = 0;                     // t
  double parts = 0;                    // parts of the vessel, whole ones
  double thrust = 0;                   // of the burning engines at the current throttle, kN
  double twr = 0;                      // thrust over weight at the body's surface gravity
  double fuel = 0;                     // fuel left in every tank of the vessel, t
  double stageFuel = 0;                // fuel left in the burning engines' tanks, t
  double dynamicPressure = 0;          // ρ v² / 2
  double gLoad = 0;                    // felt acceleration over the standard g
  double angle = 0;                    // heading: degrees from the local vertical, clockwise positive
  double throttle = 0;                 // slider 0..1
  bool enginesOn = false;
  std::string parachute = "none";  // the first parachute's: "packed", "semi-deployed", "deployed", "cut"
  int number = 0;                   // the vessel's own number in the scene's list
  TargetReadout target;
  std::vector<OtherVessel> others;
};

// A celestial body as a program sees it, at the current game time.
struct BodyReading {
  std::string name, parent;  // parent empty for the root
  double radius = 0, gravity = 0, mu = 0;
  double soi = 0;           // sphere of influence, m (infinite for the root)
  double atmosphere = 0;    // top of the air, m above the datum (0 without air)
  double orbitHeight = 0;   // radius of its circular orbit around the parent, m
  double angle = 0;         // where it stands around its parent, degrees counter-clockwise from +x
  double angularSpeed = 0;  // degrees per second, negative clockwise
};

// One conic of the vessel's predicted trajectory (the chain the map draws, at most three).
struct TrajectorySegment {
  std::string body;
  double start = 0, end = 0;           // game times; end infinite for a lasting orbit
  double periapsis = 0, apoapsis = 0;  // heights above the body's datum (apoapsis infinite when escaping)
  std::string exit;                    // how it ends: "encounter" (into a moon), "escape" or "none"
};

// The game operations a program may use. Each returns false when the game refused it.
class ProgramHost {
 public:
  virtual ~ProgramHost() = default;
  virtual void SetThrottle(double raw) = 0;
  virtual void SetEngines(bool on) = 0;
  // The heading to hold (degrees from the local vertical), or none to stop steering.
  virtual void Steer(double angle) = 0;
  virtual void StopSteering() = 0;
  virtual void SetRcs(bool on) = 0;
  // The next stage (the game's own Space rule); the number of parts it used.
  virtual int Stage() = 0;
  // Uses the first part of that name that reacts (a parachute, legs, a separator ...).
  virtual bool UsePart(const std::string& name) = 0;
  // Uses every part of that name (both landing legs); how many.
  virtual int UseAll(const std::string& /*name*/) { return 0; }
  // Time warp at this factor index (0 ends it); false when the game refused it.
  virtual bool Warp(int phase) = 0;
  // Time warp at the fastest factor whose next frame stays within `seconds` of game time; false when
  // the flight goes on at normal speed (too little time left, or the game refused).
  virtual bool WarpWithin(double seconds) = 0;
  // The target: a body by name, another vessel by its number, or none. False when there is no such.
  virtual bool TargetBody(const std::string& /*name*/) { return false; }
  virtual bool TargetVessel(int /*number*/) { return false; }
  virtual void ClearTarget() {}
  // The vessel of that number becomes the controlled one (the map's switch); false when refused.
  virtual bool SwitchVessel(int /*number*/) { return false; }
  // Holds an RCS translation in the vessel's own frame (x right, y nose), or none.
  virtual void Translate(double /*x*/, double /*y*/) {}
  virtual std::optional<BodyReading> Body(const std::string& /*name*/) { return std::nullopt; }
  virtual std::vector<TrajectorySegment> Trajectory() { return {}; }
  // The ground's height above the body's datum at a position angle (degrees counter-clockwise);
  // none for a body without terrain or an unknown one.
  virtual std::optional<double> Terrain(const std::string& /*body*/, double /*angle*/) { return std::nullopt; }
};

class FlightProgram {
 public:
  enum class State { Running, Finished, Failed };
  static constexpr std::size_t kDefaultMemoryLimit = 32u << 20;
  static constexpr long kDefaultInstructionBudget = 20'000'000;  // per step

  FlightProgram(ProgramHost& host, std::size_t memoryLimit = kDefaultMemoryLimit,
                long instructionBudget = kDefaultInstructionBudget);
  ~FlightProgram();
  FlightProgram(const FlightProgram&) = delete;
  FlightProgram& operator=(const FlightProgram&) = delete;

  // Compiles the file (or the text, named `chunkName`); false with the error on a syntax error.
  bool LoadFile(const std::string& path);
  bool LoadText(const std::string& text, const std::string& chunkName);

  // Runs the program until it next waits, with this step's readout.
  State Step(const VesselReadout& readout);

  State state() const { return state_; }
  // The error ("file:line: message") once Failed.
  const std::string& error() const { return error_; }
  // Lines the program printed since the last call.
  std::string TakeOutput();

  struct Allocator {
    std::size_t used = 0, limit = 0;
    bool refused = false;
  };

 private:
  bool Compile(int status, const std::string& chunkName);
  void Fail(std::string message);

  ProgramHost& host_;
  Allocator allocator_;
  long instructionBudget_;
  lua_State* L_ = nullptr;
  lua_State* co_ = nullptr;
  int coRef_ = -1;
  State state_ = State::Failed;
  std::string error_;
  std::string output_;
  VesselReadout readout_;
  // Host answers being turned into Lua tables: kept here, not on the C stack, which a Lua error
  // unwinds without destructors.
  std::optional<BodyReading> body_;
  std::vector<TrajectorySegment> trajectory_;
  long instructions_ = 0;

  friend struct ProgramApi;
};

}  // namespace apsis
