#pragma once
// A program host with no vessel behind it: every command is ignored or refused. For compiling a
// program, or reading what its sandbox binds, where nothing flies.
#include <string>

#include "flight/program/flight_program.hpp"

namespace apsis {

struct IdleProgramHost : ProgramHost {
  void SetThrottle(double) override {}
  void SetEngines(bool) override {}
  void Steer(double) override {}
  void StopSteering() override {}
  void SetRcs(bool) override {}
  int Stage() override { return 0; }
  bool UsePart(const std::string&) override { return false; }
  bool Warp(int) override { return false; }
  bool WarpWithin(double) override { return false; }
};

}  // namespace apsis
