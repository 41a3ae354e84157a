#include "engine/audio/audio_source.hpp"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include <algorithm>
#include <cmath>

#include "engine/audio/audio.hpp"

namespace apsis::engine {

AudioSource::~AudioSource() { Stop(); }

void AudioSource::OnEnable() {
  if (playOnAwake) Play();
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::SetClip(std::shared_ptr<AudioClip> clip) {
  if (clip == clip_) return;
  Stop();
  clip_ = std::move(clip);
  pitchedFor_ = 0;
}

void AudioSource::SetVolume(float volume) {
  volume_ = std::clamp(volume, 0.0f, 1.0f);
  if (IsPlaying()) Mix_Volume(channel_, static_cast<int>(std::lround(volume_ * MIX_MAX_VOLUME)));
}

void AudioSource::SetPitch(float pitch) {
  pitch = std::clamp(pitch, 0.05f, 8.0f);
  if (std::fabs(pitch - pitch_) < 1e-4f) return;
  const bool playing = IsPlaying();
  const float at = playing ? time() : 0;
  pitch_ = pitch;
  if (playing) Start(at);
}

void AudioSource::SetLoop(bool loop) {
  if (loop == loop_) return;
  loop_ = loop;
  if (IsPlaying()) Start(time());
}

void AudioSource::Resample() {
  if (pitchedFor_ == pitch_) return;
  pitchedFor_ = pitch_;
  const auto& in = clip_->samples();
  const int ch = std::max(Audio::channels(), 1);
  const size_t framesIn = in.size() / ch;
  if (pitch_ == 1.0f) {
    pitched_ = in;
    return;
  }
  const size_t framesOut = static_cast<size_t>(static_cast<double>(framesIn) / pitch_);
  pitched_.resize(framesOut * ch);
  for (size_t f = 0; f < framesOut; ++f) {
    const double src = f * static_cast<double>(pitch_);
    const size_t i0 = std::min(static_cast<size_t>(src), framesIn - 1);
    const size_t i1 = std::min(i0 + 1, framesIn - 1);
    const double t = src - static_cast<double>(i0);
    for (int c = 0; c < ch; ++c)
      pitched_[f * ch + c] = static_cast<int16_t>(in[i0 * ch + c] * (1 - t) + in[i1 * ch + c] * t);
  }
}

void AudioSource::Start(float fromSeconds) {
  Stop();
  if (!Audio::available() || !clip_ || clip_->samples().empty()) return;
  Resample();
  const int ch = std::max(Audio::channels(), 1);
  const size_t frames = pitched_.size() / ch;
  // Looped sounds are seamless hums: they restart from the top, a one-shot continues mid-clip.
  const size_t first = loop_ ? 0 : static_cast<size_t>(fromSeconds / pitch_ * Audio::sampleRate());
  if (first >= frames) return;
  chunk_ = Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(pitched_.data() + first * ch),
                             static_cast<Uint32>((frames - first) * ch * sizeof(int16_t)));
  if (!chunk_) return;
  channel_ = Mix_PlayChannel(-1, chunk_, loop_ ? -1 : 0);
  if (channel_ < 0) return;
  Mix_Volume(channel_, static_cast<int>(std::lround(volume_ * MIX_MAX_VOLUME)));
  startTicks_ = SDL_GetTicks64();
  startOffset_ = loop_ ? 0 : fromSeconds;
}

void AudioSource::Play() { Start(0); }

void AudioSource::Stop() {
  if (channel_ >= 0 && Audio::available() && Mix_GetChunk(channel_) == chunk_) Mix_HaltChannel(channel_);
  channel_ = -1;
  // The chunk only points into pitched_; freeing it needs no open device, and a source that
  // outlives the mixer would leak it otherwise.
  if (chunk_) Mix_FreeChunk(chunk_);
  chunk_ = nullptr;
}

bool AudioSource::IsPlaying() const {
  return channel_ >= 0 && chunk_ && Audio::available() && Mix_Playing(channel_) && Mix_GetChunk(channel_) == chunk_;
}

float AudioSource::time() const {
  if (!IsPlaying() || !clip_) return 0;
  float t = startOffset_ + static_cast<float>(SDL_GetTicks64() - startTicks_) / 1000.0f * pitch_;
  const float len = clip_->length();
  if (loop_ && len > 0) t = std::fmod(t, len);
  return std::min(t, len);
}

void AudioSource::SetTime(float seconds) {
  if (IsPlaying()) Start(std::max(seconds, 0.0f));
}

}  // namespace apsis::engine
