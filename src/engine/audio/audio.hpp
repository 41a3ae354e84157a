#pragma once
// The sound device and the listener's master volume. Without a device (none present, or the
// "dummy" driver failing) the game runs silent: every source and the music do nothing.
namespace apsis::engine {

class Audio {
 public:
  // Opens the device once; false (logged once) when the game stays silent.
  static bool Open();
  static void Close();
  static bool available();
  // 0..1, applied to every source and to the music.
  static void SetMasterVolume(float volume);
  static float masterVolume();
  // Mixer output format, for decoding clips.
  static int sampleRate();
  static int channels();
};

}  // namespace apsis::engine
