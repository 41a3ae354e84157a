/*
 * Builds the single architecture on first use, registering three models and one system before
 * InitAll starts them.
 */
#include "rewards/celvane_proj.hpp"

#include <memory>

#include "rewards/game_item_system.hpp"
#include "rewards/game_models.hpp"

namespace apsis::rewards {

namespace {
std::unique_ptr<CelvaneProj>& Instance() {
  static std::unique_ptr<CelvaneProj> instance;
  return instance;
}
}  // namespace

CelvaneProj::CelvaneProj() {
  RegisterModel<GameItemModel>();
  RegisterModel<GameConfigModel>();
  RegisterModel<GameArchievementModel>();
  RegisterSystem<GameItemSystem>();
  InitAll();
}

CelvaneProj& CelvaneProj::Interface() {
  auto& instance = Instance();
  // The pointer is set only after the constructor returns, so an OnInit must not call Interface.
  if (!instance) instance.reset(new CelvaneProj());
  return *instance;
}

void CelvaneProj::Reset() { Instance().reset(); }

}  // namespace apsis::rewards
