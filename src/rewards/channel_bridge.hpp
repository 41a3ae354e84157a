#pragma once
// The distribution channel's services as the game reaches them. The desktop edition has no channel:
// its name follows the system locale the way the localisation's first language does, every
// rewarded video is granted at once, and screen notices only reach the debug log.
#include <functional>
#include <string>

namespace apsis::rewards {

class ChannelBridge {
 public:
  using Reward = std::function<void()>;
  // Plays a rewarded video and runs reward once, on the main thread, when it was earned; never
  // when it was not.
  using VideoService = std::function<void(Reward reward)>;

  // "overseas" unless the system asks for Chinese.
  static std::string getChannel();
  static void openVideo(const Reward& call);
  static void changeState(int num);

  // Tests stand in for the channel; an empty service restores the desktop's.
  static void SetVideoService(VideoService service);
  static int LastState() { return lastState_; }

 private:
  static inline VideoService video_;
  static inline int lastState_ = 0;
};

}  // namespace apsis::rewards
