#pragma once
// A player of one clip with pitch (playback speed), volume and looping. Pitch is applied by
// resampling the clip when it changes (a one-shot continues where it was, a loop restarts its
// seamless cycle); volume changes apply at once. Usable on its own or as a component on a node
// (then it stops when disabled and can start when enabled with playOnAwake).
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/audio/audio_clip.hpp"
#include "engine/component.hpp"

struct Mix_Chunk;

namespace apsis::engine {

class AudioSource : public Component {
 public:
  AudioSource() = default;
  ~AudioSource() override;
  AudioSource(const AudioSource&) = delete;
  AudioSource& operator=(const AudioSource&) = delete;

  void SetClip(std::shared_ptr<AudioClip> clip);
  const std::shared_ptr<AudioClip>& clip() const { return clip_; }
  void SetVolume(float volume);
  float volume() const { return volume_; }
  // Playback speed, clamped to 0.05..8.
  void SetPitch(float pitch);
  float pitch() const { return pitch_; }
  void SetLoop(bool loop);
  bool loop() const { return loop_; }

  // Starts from the beginning (also when already playing).
  void Play();
  void Stop();
  // Silent runs never play.
  bool IsPlaying() const;
  // Seconds into the clip; setting 0 restarts a playing sound.
  float time() const;
  void SetTime(float seconds);

  bool playOnAwake = false;
  void OnEnable() override;
  void OnDisable() override;

 private:
  void Start(float fromSeconds);
  void Resample();

  std::shared_ptr<AudioClip> clip_;
  float volume_ = 1;
  float pitch_ = 1;
  bool loop_ = false;
  int channel_ = -1;
  Mix_Chunk* chunk_ = nullptr;
  std::vector<int16_t> pitched_;  // the clip at this pitch
  float pitchedFor_ = 0;
  uint64_t startTicks_ = 0;
  float startOffset_ = 0;
};

}  // namespace apsis::engine
