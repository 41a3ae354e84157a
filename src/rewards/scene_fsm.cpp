#include "rewards/scene_fsm.hpp"

#include "core/ref.hpp"
#include "rewards/celvane_proj.hpp"
#include "rewards/channel_bridge.hpp"
#include "rewards/game_models.hpp"

namespace apsis::rewards {

void SceneFSM::HandleSceneLoaded() {
  // The channel hears which screen starts: 4 the main menu, 5 the build scene.
  if (Ref::currentScene == Ref::SceneType::MainMenu) ChannelBridge::changeState(4);
  if (Ref::currentScene == Ref::SceneType::Build) ChannelBridge::changeState(5);
  if (Ref::currentScene == Ref::SceneType::Game) return;
  auto& config = CelvaneProj::Interface().GetModel<GameConfigModel>();
  config.IsInfinityFuel(false);
  config.IsNoDrag(false);
  config.IsNoGravity(false);
  config.IsUnbreakable(false);
}

}  // namespace apsis::rewards
