#pragma once
// Landing legs: using the part moves the legs' animation between its closed and open positions.
#include <string>

#include "engine/handle.hpp"
#include "flight/module.hpp"

namespace apsis {

class MoveModule;

class LandingLegModule : public Module {
 public:
  engine::Handle<MoveModule> moveModule;
  std::string onTimeWarpWarningOpen;   // shown when the legs would open during time warp
  std::string onTimeWarpWarningClose;  // shown when they would close
  float closed = 0;
  float open = 1;

  void OnPartUsed() override;
};

}  // namespace apsis
