#pragma once
// Streamed music (one track at a time) from data/Music/NAME.ogg (or .wav/.mp3).
#include <string_view>

namespace apsis::engine {

class Music {
 public:
  // False (logged) when the track is missing or the game is silent.
  static bool Play(std::string_view name, bool loop = true, int fadeInMs = 0);
  static void Stop(int fadeOutMs = 0);
  static bool IsPlaying();
  // 0..1, times the listener's master volume.
  static void SetVolume(float volume);
  static float volume();
  static void ApplyVolume();
};

}  // namespace apsis::engine
