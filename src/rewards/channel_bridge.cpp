/*
 * Passes rewarded videos to the installed service, or grants them directly when there is none, and
 * remembers the last screen number.
 */
#include "rewards/channel_bridge.hpp"

#include <spdlog/spdlog.h>

#include "core/localization_manager.hpp"

namespace apsis::rewards {

std::string ChannelBridge::getChannel() { return LocalizationManager::Channel(); }

void ChannelBridge::openVideo(const Reward& call) {
  // Calling an empty std::function would throw.
  if (!call) return;
  if (video_) {
    video_(call);
    return;
  }
  call();
}

void ChannelBridge::changeState(int num) {
  lastState_ = num;
  spdlog::debug("channel: screen {}", num);
}

void ChannelBridge::SetVideoService(VideoService service) { video_ = std::move(service); }

}  // namespace apsis::rewards
