#pragma once
// The shipped designs and programs, and "apsis fly"'s JSON report, for the scenario tests.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "support/program_run.hpp"

namespace apsis::scenarios {

inline const std::string kData = APSIS_SOURCE_DIR "/data/";

inline std::string Blueprint(const std::string& name) { return kData + "Blueprints/" + name + ".bp"; }
inline std::string Program(const std::string& name) { return kData + "Programs/" + name; }

inline nlohmann::json Report(const testing::ProgramRun& run) {
  auto j = nlohmann::json::parse(run.out, nullptr, false);
  EXPECT_FALSE(j.is_discarded()) << run.out;
  return j;
}

// The shipped design flown by the shipped program, with the JSON report.
inline testing::ProgramRun Fly(const std::string& design, const std::string& program) {
  return testing::RunProgram({"fly", Blueprint(design), "--program", Program(program), "--report", "json"});
}

}  // namespace apsis::scenarios
