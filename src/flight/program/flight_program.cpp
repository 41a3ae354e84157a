/*
 * Runs Lua source as a coroutine that advances by one resume per physics step. The constructor
 * builds the interpreter, and loading puts the compiled text on a thread of its own. Each Step
 * copies the host's readout, resets the instruction count and resumes until the program yields,
 * ends or raises an error. Bound functions find their FlightProgram through the Lua thread, take
 * vessel and target readings from that copy and pass commands to the host at once. A failure
 * leaves a message and a state that no later Step leaves.
 */
#include "flight/program/flight_program.hpp"

#include <lua.hpp>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <utility>

namespace apsis {

namespace {

// Instructions between two looks at the budget.
constexpr int kHookInterval = 1000;

// wait and wait_until yield to the game: one resume is one physics step.
constexpr const char* kPrelude = R"(
local yield, time, type = coroutine.yield, time, type
function wait(seconds)
  if type(seconds) ~= "number" or seconds ~= seconds then error("wait: seconds must be a number", 2) end
  local due = time() + seconds
  repeat yield() until time() >= due
end
function wait_until(condition)
  if type(condition) ~= "function" then error("wait_until: needs a function", 2) end
  while not condition() do yield() end
end
local warp, warp_within = warp, warp_within
local function warp_until(due, stop)
  local function done() return time() >= due or (stop ~= nil and stop()) end
  while not done() and warp_within(due - time()) do yield() end
  warp(0)
  while not done() do yield() end
end
function warp_to(t, stop)
  if type(t) ~= "number" or t ~= t then error("warp_to: time must be a number", 2) end
  if stop ~= nil and type(stop) ~= "function" then error("warp_to: stop must be a function", 2) end
  warp_until(t, stop)
end
local function warp_to_apsis(name, lead)
  lead = lead or 0
  if type(lead) ~= "number" or lead ~= lead then error("warp_to_" .. name .. ": lead must be a number of seconds", 3) end
  local left = vessel["time_to_" .. name]
  if left == math.huge then return false end
  warp_until(time() + left - lead)
  return true
end
-- Not tail calls: an error names the program's line, three levels up.
function warp_to_apoapsis(lead) local arrived = warp_to_apsis("apoapsis", lead) return arrived end
function warp_to_periapsis(lead) local arrived = warp_to_apsis("periapsis", lead) return arrived end
)";

// The pointer sits in the extra space of the Lua thread. A new thread starts with a copy of the
// main thread's, so this also works inside coroutines the program creates.
FlightProgram*& Self(lua_State* L) { return *static_cast<FlightProgram**>(lua_getextraspace(L)); }

// Keeps count of the bytes Lua holds and refuses growth past the limit. With a null ptr, osize is
// a tag for the kind of object and not a size, so the old size counts as 0.
void* Allocate(void* ud, void* ptr, std::size_t osize, std::size_t nsize) {
  auto* a = static_cast<FlightProgram::Allocator*>(ud);
  const std::size_t old = ptr ? osize : 0;
  if (nsize == 0) {
    std::free(ptr);
    a->used -= old;
    return nullptr;
  }
  // Lua expects shrinking to succeed, so only growth is tested. With 100 used and a limit of 110,
  // growing a block from 40 to 60 would make 120 and is refused.
  if (nsize > old && a->used - old + nsize > a->limit) {
    a->refused = true;
    return nullptr;
  }
  // A failed realloc leaves the old block valid, so the count changes only after it has succeeded.
  void* p = std::realloc(ptr, nsize);
  if (!p) {
    a->refused = true;
    return nullptr;
  }
  a->used = a->used - old + nsize;
  return p;
}

// "file:line:" of the Lua code running at this level of the thread, or empty.
std::string Where(lua_State* L, int level) {
  // C functions have no current line (-1), so the walk climbs to the first frame that runs Lua
  // code; past the last frame lua_getstack returns 0.
  lua_Debug ar;
  for (; lua_getstack(L, level, &ar); ++level) {
    lua_getinfo(L, "Sl", &ar);
    if (ar.currentline > 0) return std::string(ar.short_src) + ":" + std::to_string(ar.currentline) + ":";
  }
  return {};
}

}  // namespace

// Static members, so that they fit lua_CFunction, in a friend struct that reaches the program's
// private fields. A bound function returns how many results it pushed.
struct ProgramApi {
  static ProgramHost& Host(lua_State* L) { return Self(L)->host_; }
  static const VesselReadout& Readout(lua_State* L) { return Self(L)->readout_; }

  // The count moves in steps of 1000: with the default budget of 20,000,000 the 20,000th call only
  // reaches it and the next one raises the error. Nothing is cleared here, so a program that
  // catches the error with pcall meets it again at the next call.
  static void Hook(lua_State* L, lua_Debug*) {
    FlightProgram* p = Self(L);
    p->instructions_ += kHookInterval;
    if (p->instructions_ > p->instructionBudget_) {
      // lua_error does not return (longjmp): no C++ object may be alive when it is called.
      lua_pushstring(L, Where(L, 0).c_str());
      lua_pushfstring(L, " the program ran %d instructions without waiting (an endless loop?)",
                      static_cast<int>(p->instructionBudget_));
      lua_concat(L, 2);
      lua_error(L);
    }
  }

  // The clock of the copied readout stands still within a step: a loop on time() without a yield
  // would never see it move, which is why the prelude's wait yields before testing it.
  static int Time(lua_State* L) {
    lua_pushnumber(L, Readout(L).time);
    return 1;
  }
  static int Print(lua_State* L) {
    // Built on the Lua stack: a failing __tostring must not skip a C++ destructor.
    const int n = lua_gettop(L);  // before the buffer takes its own slot
    luaL_Buffer line;
    luaL_buffinit(L, &line);
    for (int i = 1; i <= n; ++i) {
      if (i > 1) luaL_addchar(&line, '\t');
      luaL_tolstring(L, i, nullptr);
      luaL_addvalue(&line);
    }
    luaL_addchar(&line, '\n');
    luaL_pushresult(&line);
    Self(L)->output_ += lua_tostring(L, -1);
    return 0;
  }
  static int Fail(lua_State* L) {
    const char* message = luaL_optstring(L, 1, "the program failed");
    luaL_where(L, 1);
    lua_pushstring(L, message);
    lua_concat(L, 2);
    return lua_error(L);
  }
  // Finite values outside the range are clamped, so throttle(1.5) gives 1. NaN has to be caught
  // first, because std::clamp would hand it through to the host.
  static int Throttle(lua_State* L) {
    const double raw = luaL_checknumber(L, 1);
    if (!std::isfinite(raw)) return luaL_argerror(L, 1, "throttle must be between 0 and 1");
    Host(L).SetThrottle(std::clamp(raw, 0.0, 1.0));
    return 0;
  }
  static int Engines(lua_State* L) {
    Host(L).SetEngines(lua_toboolean(L, 1));
    return 0;
  }
  static int Steer(lua_State* L) {
    if (lua_isnoneornil(L, 1)) {
      Host(L).StopSteering();
      return 0;
    }
    const double angle = luaL_checknumber(L, 1);
    if (!std::isfinite(angle)) return luaL_argerror(L, 1, "angle must be a finite number of degrees");
    Host(L).Steer(angle);
    return 0;
  }
  static int Rcs(lua_State* L) {
    Host(L).SetRcs(lua_toboolean(L, 1));
    return 0;
  }
  static int Stage(lua_State* L) {
    lua_pushinteger(L, Host(L).Stage());
    return 1;
  }
  static int Use(lua_State* L) {
    lua_pushboolean(L, Host(L).UsePart(luaL_checkstring(L, 1)));
    return 1;
  }
  static int UseAll(lua_State* L) {
    lua_pushinteger(L, Host(L).UseAll(luaL_checkstring(L, 1)));
    return 1;
  }
  // Expects the table on top of the stack: after the push it lies at -2, and lua_setfield pops the
  // value, so the table is on top again for the next field.
  static void SetNumber(lua_State* L, const char* key, double value) {
    lua_pushnumber(L, value);
    lua_setfield(L, -2, key);
  }
  static void SetString(lua_State* L, const char* key, const std::string& value) {
    lua_pushstring(L, value.c_str());
    lua_setfield(L, -2, key);
  }
  // Without a name the body is the one in the readout. Filling the table can raise a memory error,
  // so only references and plain values live on the C stack here.
  static int Body(lua_State* L) {
    FlightProgram& p = *Self(L);
    p.body_ = Host(L).Body(luaL_optstring(L, 1, Readout(L).body.c_str()));
    if (!p.body_) {
      lua_pushnil(L);
      return 1;
    }
    const BodyReading& b = *p.body_;
    lua_createtable(L, 0, 10);
    SetString(L, "name", b.name);
    SetString(L, "parent", b.parent);
    SetNumber(L, "radius", b.radius);
    SetNumber(L, "gravity", b.gravity);
    SetNumber(L, "mu", b.mu);
    SetNumber(L, "soi", b.soi);
    SetNumber(L, "atmosphere", b.atmosphere);
    SetNumber(L, "orbit_height", b.orbitHeight);
    SetNumber(L, "angle", b.angle);
    SetNumber(L, "angular_speed", b.angularSpeed);
    return 1;
  }
  static int Trajectory(lua_State* L) {
    FlightProgram& p = *Self(L);
    p.trajectory_ = Host(L).Trajectory();
    lua_createtable(L, static_cast<int>(p.trajectory_.size()), 0);
    for (std::size_t i = 0; i < p.trajectory_.size(); ++i) {
      const TrajectorySegment& s = p.trajectory_[i];
      lua_createtable(L, 0, 6);
      SetString(L, "body", s.body);
      SetNumber(L, "start", s.start);
      SetNumber(L, "end", s.end);
      SetNumber(L, "periapsis", s.periapsis);
      SetNumber(L, "apoapsis", s.apoapsis);
      SetString(L, "exit", s.exit);
      lua_rawseti(L, -2, static_cast<lua_Integer>(i + 1));
    }
    return 1;
  }
  static int Terrain(lua_State* L) {
    const double angle = luaL_checknumber(L, 1);
    if (!std::isfinite(angle)) return luaL_argerror(L, 1, "angle must be a finite number of degrees");
    const std::optional<double> h = Host(L).Terrain(luaL_optstring(L, 2, Readout(L).body.c_str()), angle);
    if (h)
      lua_pushnumber(L, *h);
    else
      lua_pushnil(L);
    return 1;
  }
  // Reached through the prelude alone, which keeps yielding while this returns true and ends the
  // warp with warp(0) afterwards.
  static int WarpWithin(lua_State* L) {
    lua_pushboolean(L, Host(L).WarpWithin(luaL_checknumber(L, 1)));
    return 1;
  }
  // The bounds keep the cast to int in range; what an index past the fastest factor means is left
  // to the host.
  static int Warp(lua_State* L) {
    const lua_Integer phase = luaL_checkinteger(L, 1);
    if (phase < 0 || phase > 100) return luaL_argerror(L, 1, "warp takes a factor index from 0");
    lua_pushboolean(L, Host(L).Warp(static_cast<int>(phase)));
    return 1;
  }

  // target(name or number or nil) sets the target; target.NAME reads it (nil without one).
  static int TargetCall(lua_State* L) {
    bool ok = true;
    // In a __call the table itself is argument 1, so the program's argument is at 2. Clearing the
    // target counts as success.
    if (lua_isnoneornil(L, 2)) {
      Host(L).ClearTarget();
    } else if (lua_type(L, 2) == LUA_TNUMBER) {
      // lua_type tells a number from a numeric string: target("12") looks for a body of that name,
      // target(12) means vessel 12. The range is tested before the cast.
      const lua_Integer n = luaL_checkinteger(L, 2);
      ok = n >= 0 && n < 1000000 && Host(L).TargetVessel(static_cast<int>(n));
    } else {
      ok = Host(L).TargetBody(luaL_checkstring(L, 2));
    }
    lua_pushboolean(L, ok);
    return 1;
  }
  // A known reading is nil while there is no target, so a program can test for one. An unknown
  // name raises an error, so a misspelling does not pass for a missing target.
  static int TargetIndex(lua_State* L) {
    const TargetReadout& t = Readout(L).target;
    const char* key = luaL_checkstring(L, 2);
    static const std::pair<const char*, double TargetReadout::*> numbers[] = {
        {"distance", &TargetReadout::distance}, {"x", &TargetReadout::x},   {"y", &TargetReadout::y},
        {"vx", &TargetReadout::vx},             {"vy", &TargetReadout::vy},
    };
    static const std::pair<const char*, double TargetReadout::*> ports[] = {
        {"port_distance", &TargetReadout::portDistance}, {"port_x", &TargetReadout::portX}, {"port_y", &TargetReadout::portY}};
    if (std::strcmp(key, "name") == 0) {
      if (t.present) lua_pushstring(L, t.name.c_str());
      else lua_pushnil(L);
      return 1;
    }
    for (const auto& [name, field] : numbers)
      if (std::strcmp(key, name) == 0) {
        if (t.present) lua_pushnumber(L, t.*field);
        else lua_pushnil(L);
        return 1;
      }
    for (const auto& [name, field] : ports)
      if (std::strcmp(key, name) == 0) {
        if (t.present && t.ports) lua_pushnumber(L, t.*field);
        else lua_pushnil(L);
        return 1;
      }
    return luaL_error(L, "target has no reading '%s'", key);
  }
  static int TargetNewIndex(lua_State* L) { return luaL_error(L, "target readings cannot be set (call target(name))"); }
  // vessels(): the other vessels, nearest first, as {number, body, distance, parts, docking_port}.
  static int Vessels(lua_State* L) {
    const std::vector<OtherVessel>& others = Readout(L).others;
    lua_createtable(L, static_cast<int>(std::min<std::size_t>(others.size(), 1 << 20)), 0);
    for (std::size_t i = 0; i < others.size(); ++i) {
      const OtherVessel& o = others[i];
      lua_createtable(L, 0, 5);
      lua_pushinteger(L, o.number);
      lua_setfield(L, -2, "number");
      lua_pushstring(L, o.body.c_str());
      lua_setfield(L, -2, "body");
      lua_pushnumber(L, o.distance);
      lua_setfield(L, -2, "distance");
      lua_pushinteger(L, o.parts);
      lua_setfield(L, -2, "parts");
      lua_pushboolean(L, o.dockingPort);
      lua_setfield(L, -2, "docking_port");
      lua_rawseti(L, -2, static_cast<lua_Integer>(i + 1));
    }
    return 1;
  }
  static int SwitchVessel(lua_State* L) {
    const lua_Integer n = luaL_checkinteger(L, 1);
    lua_pushboolean(L, n >= 0 && n < 1000000 && Host(L).SwitchVessel(static_cast<int>(n)));
    return 1;
  }
  // Missing values count as 0, so translate() passes (0, 0) to the host and translate(1) pushes
  // along x alone.
  static int Translate(lua_State* L) {
    const double x = luaL_optnumber(L, 1, 0), y = luaL_optnumber(L, 2, 0);
    if (!std::isfinite(x) || !std::isfinite(y)) return luaL_error(L, "translate: x and y must be finite numbers");
    Host(L).Translate(x, y);
    return 0;
  }

  // vessel.NAME reads the readout of this step.
  static int VesselIndex(lua_State* L) {
    const VesselReadout& r = Readout(L);
    // A C string: a luaL_error below would skip a std::string's destructor.
    const char* key = luaL_checkstring(L, 2);
    static const std::pair<const char*, double VesselReadout::*> numbers[] = {
        {"time", &VesselReadout::time},
        {"altitude", &VesselReadout::altitude},
        {"terrain_altitude", &VesselReadout::terrainAltitude},
        {"vertical_speed", &VesselReadout::verticalSpeed},
        {"horizontal_speed", &VesselReadout::horizontalSpeed},
        {"speed", &VesselReadout::speed},
        {"apoapsis", &VesselReadout::apoapsis},
        {"periapsis", &VesselReadout::periapsis},
        {"period", &VesselReadout::period},
        {"time_to_apoapsis", &VesselReadout::timeToApoapsis},
        {"time_to_periapsis", &VesselReadout::timeToPeriapsis},
        {"position_angle", &VesselReadout::positionAngle},
        {"mass", &VesselReadout::mass},
        {"parts", &VesselReadout::parts},
        {"thrust", &VesselReadout::thrust},
        {"twr", &VesselReadout::twr},
        {"fuel", &VesselReadout::fuel},
        {"stage_fuel", &VesselReadout::stageFuel},
        {"dynamic_pressure", &VesselReadout::dynamicPressure},
        {"g_load", &VesselReadout::gLoad},
        {"angle", &VesselReadout::angle},
        {"throttle", &VesselReadout::throttle},
    };
    for (const auto& [name, field] : numbers)
      if (std::strcmp(key, name) == 0) {
        lua_pushnumber(L, r.*field);
        return 1;
      }
    if (std::strcmp(key, "body") == 0) {
      lua_pushstring(L, r.body.c_str());
    } else if (std::strcmp(key, "situation") == 0) {
      lua_pushstring(L, r.situation.c_str());
    } else if (std::strcmp(key, "parachute") == 0) {
      lua_pushstring(L, r.parachute.c_str());
    } else if (std::strcmp(key, "engines_on") == 0) {
      lua_pushboolean(L, r.enginesOn);
    } else if (std::strcmp(key, "number") == 0) {
      lua_pushinteger(L, r.number);
    } else {
      return luaL_error(L, "vessel has no reading '%s'", key);
    }
    return 1;
  }
  static int VesselNewIndex(lua_State* L) { return luaL_error(L, "vessel readings cannot be set"); }
};

// Does not throw: a failure is stored in error_, which LoadText checks before it compiles
// anything, and state_ keeps its initial Failed until a program has been compiled.
FlightProgram::FlightProgram(ProgramHost& host, std::size_t memoryLimit, long instructionBudget)
    : host_(host), instructionBudget_(instructionBudget) {
  allocator_.limit = memoryLimit;
  L_ = lua_newstate(&Allocate, &allocator_);
  if (!L_) {
    error_ = "the program's interpreter could not start";
    return;
  }
  // Has to come before a thread is created or a bound function runs, since both use the pointer
  // stored here.
  Self(L_) = this;
  // Only these libraries: no io, os, package or debug.
  static const luaL_Reg libraries[] = {{LUA_GNAME, luaopen_base},
                                       {LUA_MATHLIBNAME, luaopen_math},
                                       {LUA_STRLIBNAME, luaopen_string},
                                       {LUA_TABLIBNAME, luaopen_table},
                                       {LUA_COLIBNAME, luaopen_coroutine}};
  for (const luaL_Reg& lib : libraries) {
    luaL_requiref(L_, lib.name, lib.func, 1);
    lua_pop(L_, 1);
  }
  // Loading other code (files, or precompiled chunks that could break the interpreter) is out.
  for (const char* name : {"dofile", "loadfile", "load", "collectgarbage"}) {
    lua_pushnil(L_);
    lua_setglobal(L_, name);
  }
  // String values find their methods in this same table, so s:dump() is gone as well.
  lua_getglobal(L_, LUA_STRLIBNAME);
  lua_pushnil(L_);
  lua_setfield(L_, -2, "dump");
  lua_pop(L_, 1);

  static const luaL_Reg functions[] = {{"time", &ProgramApi::Time},       {"print", &ProgramApi::Print},
                                       {"fail", &ProgramApi::Fail},       {"throttle", &ProgramApi::Throttle},
                                       {"engines", &ProgramApi::Engines}, {"steer", &ProgramApi::Steer},
                                       {"rcs", &ProgramApi::Rcs},         {"stage", &ProgramApi::Stage},
                                       {"use", &ProgramApi::Use},         {"warp", &ProgramApi::Warp},
                                       {"warp_within", &ProgramApi::WarpWithin},
                                       {"vessels", &ProgramApi::Vessels}, {"switch_vessel", &ProgramApi::SwitchVessel},
                                       {"translate", &ProgramApi::Translate},
                                       {"use_all", &ProgramApi::UseAll},
                                       {"body", &ProgramApi::Body},       {"trajectory", &ProgramApi::Trajectory},
                                       {"terrain", &ProgramApi::Terrain}};
  // Registered before the prelude runs, because the prelude copies time, warp and warp_within into
  // locals and would otherwise keep nil.
  for (const luaL_Reg& f : functions) {
    lua_pushcfunction(L_, f.func);
    lua_setglobal(L_, f.name);
  }
  // Read-only tables whose readings come from the step's readout (target can also be called).
  const auto readings = [this](const char* name, std::initializer_list<luaL_Reg> metamethods) {
    // The first table becomes the global, the second its metatable. The first stays empty so that
    // reads and writes miss and reach __index and __newindex; a stored key would bypass them.
    lua_newtable(L_);
    lua_newtable(L_);
    for (const luaL_Reg& m : metamethods) {
      lua_pushcfunction(L_, m.func);
      lua_setfield(L_, -2, m.name);
    }
    lua_setmetatable(L_, -2);
    lua_setglobal(L_, name);
  };
  readings("vessel", {{"__index", &ProgramApi::VesselIndex}, {"__newindex", &ProgramApi::VesselNewIndex}});
  readings("target", {{"__index", &ProgramApi::TargetIndex},
                      {"__newindex", &ProgramApi::TargetNewIndex},
                      {"__call", &ProgramApi::TargetCall}});

  // The "=" makes errors show the chunk name as plain "apsis". The prelude runs only if it
  // compiled; in either failure the message is on top of the stack.
  if (luaL_loadbufferx(L_, kPrelude, std::strlen(kPrelude), "=apsis", "t") != LUA_OK || lua_pcall(L_, 0, 0, 0) != LUA_OK) {
    error_ = lua_tostring(L_, -1) ? lua_tostring(L_, -1) : "the program's prelude failed";
    lua_settop(L_, 0);
  }
  // The prelude's warp_to keeps its own reference: programs warp by time.
  lua_pushnil(L_);
  lua_setglobal(L_, "warp_within");
}

// Closing frees the blocks through Allocate and may run finalizers the program has set, which can
// still call bound functions: allocator_ and the host have to be alive at this point.
FlightProgram::~FlightProgram() {
  if (L_) lua_close(L_);
}

// Read in binary so that the bytes reach Lua unchanged. An empty file compiles and finishes at its
// first Step.
bool FlightProgram::LoadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    Fail(path + ": cannot read the program");
    return false;
  }
  std::ostringstream text;
  text << in.rdbuf();
  return LoadText(text.str(), path);
}

bool FlightProgram::LoadText(const std::string& text, const std::string& chunkName) {
  if (!L_ || !error_.empty()) {
    state_ = State::Failed;
    return false;
  }
  co_ = lua_newthread(L_);
  // The registry reference keeps the new thread from being collected while only C++ points to it.
  coRef_ = luaL_ref(L_, LUA_REGISTRYINDEX);
  // Threads the program creates inherit this hook from their creator, so their instructions count
  // as well.
  lua_sethook(co_, &ProgramApi::Hook, LUA_MASKCOUNT, kHookInterval);
  // Text only: precompiled chunks are not checked by the interpreter.
  const std::string name = "@" + chunkName;
  // Loading leaves the compiled function, or the error message, on co_'s stack, and the first
  // lua_resume starts the function from there. The "@" marks the chunk name as a file name.
  return Compile(luaL_loadbufferx(co_, text.data(), text.size(), name.c_str(), "t"), chunkName);
}

// Lua's syntax messages already hold the file and line. A failed allocation has no line to name,
// so its text is made from the chunk name.
bool FlightProgram::Compile(int status, const std::string& chunkName) {
  if (status == LUA_OK) {
    state_ = State::Running;
    return true;
  }
  const char* message = lua_tostring(co_, -1);
  Fail(status == LUA_ERRMEM ? chunkName + ": the program is too large"
                            : std::string(message ? message : chunkName + ": cannot be compiled"));
  return false;
}

// Finished and Failed are returned without running anything. The readout is copied, so vessel and
// target readings up to the next yield come from the same moment.
FlightProgram::State FlightProgram::Step(const VesselReadout& readout) {
  if (state_ != State::Running) return state_;
  readout_ = readout;
  instructions_ = 0;
  int results = 0;
  const int status = lua_resume(co_, L_, 0, &results);
  if (status == LUA_YIELD) {
    // Values given to a yield have to leave the stack before the next resume.
    lua_pop(co_, results);
    return state_;
  }
  if (status == LUA_OK) {
    state_ = State::Finished;
    return state_;
  }
  // After an error the thread's stack is not unwound, so Where can still find the line. The shift
  // turns bytes into MB: the default 32 << 20 shows as 32.
  if (status == LUA_ERRMEM || allocator_.refused) {
    Fail(Where(co_, 0) + " the program used more than " + std::to_string(allocator_.limit >> 20) + " MB of memory");
  } else if (const char* message = lua_tostring(co_, -1)) {
    Fail(message);
  } else {
    // An error value without text, as from error({}), is described by its type, here "table".
    Fail(Where(co_, 0) + " error object is a " + luaL_typename(co_, -1));
  }
  return state_;
}

void FlightProgram::Fail(std::string message) {
  state_ = State::Failed;
  error_ = std::move(message);
}

// Leaves an empty buffer behind, so printed text is handed out once.
std::string FlightProgram::TakeOutput() { return std::exchange(output_, {}); }

}  // namespace apsis
