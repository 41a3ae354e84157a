#include "app/program_validation.hpp"

#include <regex>

#include "engine/files.hpp"
#include "flight/program/flight_program.hpp"
#include "flight/program/idle_host.hpp"

namespace apsis::app {
namespace fs = std::filesystem;
namespace {

std::vector<std::string> CheckFolder(const fs::path& folder) {
  std::vector<fs::path> files;
  for (const fs::path& file : engine::files::ListFiles(folder))
    if (file.extension() == ".lua") files.push_back(file);
  return files.empty() ? std::vector<std::string>{} : CheckProgramFiles(files);
}

}  // namespace

bool IsProgramFile(const fs::path& file) { return file.extension() == ".lua"; }

std::vector<std::string> CheckProgramFiles(const std::vector<fs::path>& files) {
  if (files.empty()) return CheckFolder(engine::files::DataDir() / "Programs");
  std::vector<std::string> problems;
  IdleProgramHost host;  // compiling runs nothing
  for (const fs::path& file : files) {
    FlightProgram program(host);
    if (program.LoadFile(file.string())) continue;
    // Lua names the file in "<file>:<line>: <what>", its name cut to 60 bytes with "..." in front:
    // the line is written as the other checks write a place, after the file's whole name.
    std::smatch at;
    const std::string& error = program.error();
    if (std::regex_search(error, at, std::regex(":([0-9]+): ")))
      problems.push_back(file.string() + ": line " + at[1].str() + ": " + at.suffix().str());
    else
      problems.push_back(error.starts_with(file.string()) ? error : file.string() + ": " + error);
  }
  return problems;
}

fs::path PlayerProgramsFolder() { return engine::files::UserDir() / "Programs"; }

std::vector<std::string> CheckPlayerPrograms() { return CheckFolder(PlayerProgramsFolder()); }

}  // namespace apsis::app
