/*
 * Flips the animation target between closed and open, or only warns during time warp; it reads the
 * target, not the current time, so legs still moving turn back.
 */
#include "flight/modules/landing_leg_module.hpp"

#include "core/menu_manager.hpp"
#include "core/ref.hpp"
#include "flight/modules/move_module.hpp"

namespace apsis {

void LandingLegModule::OnPartUsed() {
  if (!moveModule) return;
  const bool isClosed = moveModule->targetTime.floatValue() == closed;
  if (Ref::timeWarping) {
    MenuManager::ShowMsg(isClosed ? onTimeWarpWarningOpen : onTimeWarpWarningClose, MenuManager::kDefaultMessageTime,
                         true);
    return;
  }
  moveModule->SetTargetTime(isClosed ? open : closed);
}

}  // namespace apsis
