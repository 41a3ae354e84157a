// docs/programs.md against the program sandbox: every command in its table is bound, every function a
// program can call beyond Lua's own is in that table, and every reading of its vessel and target tables can be read.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>
#include <string>

#include "flight/program/flight_program.hpp"
#include "flight/program/idle_host.hpp"

namespace apsis {
namespace {

// The first column of the command table and of the `vessel.NAME` and `target.NAME` tables.
struct DocumentedNames {
  std::set<std::string> functions, vessel, target;
};

// Walks the page line by line with table as the state: a marker line picks the set and pattern to
// use, a new heading clears table, and rows met without one are skipped. A file that can't be
// opened gives three empty sets, which the size checks in the test catch.
DocumentedNames ReadDocs(const std::string& path) {
  std::ifstream in(path);
  DocumentedNames names;
  // A command is a name with a bracket straight after it, so its arguments are ignored; a reading
  // must fill the whole pair of backticks.
  const std::regex call("`([a-z_]+)\\("), reading("`([a-z_]+)`");
  std::set<std::string>* table = nullptr;
  const std::regex* pattern = nullptr;
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("## ", 0) == 0) table = nullptr;
    if (line.rfind("Commands", 0) == 0) table = &names.functions, pattern = &call;
    if (line.find("`vessel.NAME`") != std::string::npos) table = &names.vessel, pattern = &reading;
    if (line.find("`target.NAME`") != std::string::npos) table = &names.target, pattern = &reading;
    if (!table || line.rfind("| `", 0) != 0) continue;
    // The search starts at 1 to pass the row's leading bar, so first ends before the second bar
    // and names in the description aren't taken.
    const std::string first = line.substr(0, line.find('|', 1));
    for (std::sregex_iterator it(first.begin(), first.end(), *pattern), end; it != end; ++it) table->insert((*it)[1]);
  }
  return names;
}

// Lua accepts the comma after the last item. Names need no escaping, as the patterns above let
// through only small letters and underscores.
std::string LuaList(const std::set<std::string>& names) {
  std::string list = "{";
  for (const auto& n : names) list += "\"" + n + "\",";
  return list + "}";
}

TEST(ProgramDocs, TheDocumentedFunctionsAndReadingsAreTheBoundOnes) {
  const DocumentedNames docs = ReadDocs(APSIS_SOURCE_DIR "/docs/programs.md");
  ASSERT_GT(docs.functions.size(), 20u);
  ASSERT_GT(docs.vessel.size(), 20u);
  ASSERT_GT(docs.target.size(), 5u);
  // Lua's own base functions are Lua's to document.
  const std::string program = "local documented, vessel_readings, target_readings = " + LuaList(docs.functions) + ", " +
                              LuaList(docs.vessel) + ", " + LuaList(docs.target) + R"lua(
    local lua_base = {}
    for _, n in ipairs({"assert", "error", "getmetatable", "ipairs", "next", "pairs", "pcall", "print",
                        "rawequal", "rawget", "rawlen", "rawset", "select", "setmetatable", "tonumber",
                        "tostring", "type", "xpcall", "warn"}) do lua_base[n] = true end
    local problems, named = {}, {}
    local function callable(v)
      local mt = type(v) == "table" and getmetatable(v)
      return type(v) == "function" or (mt and mt.__call ~= nil)
    end
    for _, n in ipairs(documented) do
      named[n] = true
      if not callable(_G[n]) then problems[#problems + 1] = "documented but not bound: " .. n .. "()" end
    end
    for n, v in pairs(_G) do
      if type(v) == "function" and not lua_base[n] and not named[n] then
        problems[#problems + 1] = "bound but not documented: " .. n .. "()"
      end
    end
    for table_name, readings in pairs({vessel = vessel_readings, target = target_readings}) do
      for _, n in ipairs(readings) do
        local ok, v = pcall(function() return _G[table_name][n] end)
        if not ok or v == nil then problems[#problems + 1] = "no reading " .. table_name .. "." .. n end
      end
    end
    table.sort(problems)
    if #problems > 0 then fail(table.concat(problems, "; ")) end
  )lua";
  IdleProgramHost host;
  FlightProgram p(host);
  ASSERT_TRUE(p.LoadText(program, "docs.lua")) << p.error();
  // The script counts a nil reading as missing, so the body, the situation and a target with ports
  // are filled in.
  VesselReadout r;
  r.body = "Verda";
  r.situation = "on pad";
  r.target.present = r.target.ports = true;
  r.target.name = "Luma";
  // One step is enough, since the script never waits. The problems it finds go to fail(), sorted
  // because pairs() has no fixed order, and then the state isn't Finished and the error lists
  // them.
  EXPECT_EQ(p.Step(r), FlightProgram::State::Finished) << p.error();
}

}  // namespace
}  // namespace apsis
