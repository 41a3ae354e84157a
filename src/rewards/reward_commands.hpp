#pragma once
// Commands that grant props and that spend one to switch a cheat mode on for the next flight.
#include <cstdint>

#include "rewards/architecture.hpp"

namespace apsis::rewards {

class AddPropCommand : public Command {
 public:
  AddPropCommand(const char* prop, int32_t count) : prop_(prop), count_(count) {}
  void Execute(Architecture& architecture) override;

 private:
  const char* prop_;
  int32_t count_;
};

struct AddInfiniteFuelPropCommand : AddPropCommand {
  explicit AddInfiniteFuelPropCommand(int32_t count);
};
struct AddNoDragPropCommand : AddPropCommand {
  explicit AddNoDragPropCommand(int32_t count);
};
struct AddNoGravityPropCommand : AddPropCommand {
  explicit AddNoGravityPropCommand(int32_t count);
};

enum class CheatMode { InfiniteFuel, NoDrag, NoGravity, Unbreakable };

// Spends one of the mode's props and switches the mode on, both in one step; with no prop left the
// mode is switched on only when the channel's rewarded video reports the reward. A mode already on
// costs nothing again.
class UnlockModeCommand : public Command {
 public:
  explicit UnlockModeCommand(CheatMode mode) : mode_(mode) {}
  void Execute(Architecture& architecture) override;

 private:
  CheatMode mode_;
};

struct UnlockInfiniteFuelCommand : UnlockModeCommand {
  UnlockInfiniteFuelCommand() : UnlockModeCommand(CheatMode::InfiniteFuel) {}
};
struct UnlockNoDragCommand : UnlockModeCommand {
  UnlockNoDragCommand() : UnlockModeCommand(CheatMode::NoDrag) {}
};
struct UnlockNoGravityCommand : UnlockModeCommand {
  UnlockNoGravityCommand() : UnlockModeCommand(CheatMode::NoGravity) {}
};
struct UnlockIsUnbreakableCommand : UnlockModeCommand {
  UnlockIsUnbreakableCommand() : UnlockModeCommand(CheatMode::Unbreakable) {}
};

}  // namespace apsis::rewards
