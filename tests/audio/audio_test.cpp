/*
 * Plays generated tones through the engine's audio classes, once with no usable driver and once
 * with SDL's dummy driver, so no sound hardware is needed. The audio device is state shared by the
 * tests: each closes it before opening, so that the driver named in SDL_AUDIODRIVER at that moment
 * is the one used, and closes it again at the end.
 */
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "engine/audio/audio.hpp"
#include "engine/audio/audio_source.hpp"
#include "engine/audio/music.hpp"

namespace apsis::engine {
namespace {

std::vector<int16_t> Tone(float seconds, int rate = 22050) {
  std::vector<int16_t> s(static_cast<size_t>(seconds * rate));
  // 8000 stays well inside the 16-bit range; half a second gives 11025 samples.
  for (size_t i = 0; i < s.size(); ++i) s[i] = static_cast<int16_t>(8000 * std::sin(i * 0.1));
  return s;
}

TEST(Audio, WithoutADeviceEverythingIsSilentAndNothingFails) {
  const char* before = std::getenv("SDL_AUDIODRIVER");
  // Copied, because setenv may invalidate the pointer from getenv.
  const std::string saved = before ? before : "";
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  Audio::Close();
  EXPECT_FALSE(Audio::Open());
  auto clip = AudioClip::FromSamples(Tone(0.5f), 22050, "tone");
  ASSERT_NE(clip, nullptr);
  AudioSource source;
  source.SetClip(clip);
  source.SetPitch(1.5f);
  source.Play();
  EXPECT_FALSE(source.IsPlaying());
  EXPECT_EQ(source.time(), 0);
  Audio::SetMasterVolume(0.5f);
  EXPECT_FALSE(Music::Play("anything"));
  EXPECT_EQ(AudioClip::Load("no such sound"), nullptr);
  Audio::Close();
  // The next test needs a driver that opens, so an unset variable becomes "dummy".
  setenv("SDL_AUDIODRIVER", saved.empty() ? "dummy" : saved.c_str(), 1);
  Audio::SetMasterVolume(1);
}

TEST(Audio, SourcesPlayStopLoopAndRestart) {
  Audio::Close();
  ASSERT_TRUE(Audio::Open()) << "the dummy driver is always there";
  auto longClip = AudioClip::FromSamples(Tone(2.0f), 22050);
  EXPECT_NEAR(longClip->length(), 2.0f, 0.01f);  // converted to the mixer's rate
  AudioSource a;
  a.SetClip(longClip);
  a.SetVolume(0.4f);
  a.Play();
  EXPECT_TRUE(a.IsPlaying());
  a.SetPitch(2);
  EXPECT_TRUE(a.IsPlaying()) << "a pitch change keeps playing";
  EXPECT_FLOAT_EQ(a.pitch(), 2);
  a.SetTime(0);
  EXPECT_TRUE(a.IsPlaying());
  EXPECT_LT(a.time(), 0.2f);
  a.Stop();
  EXPECT_FALSE(a.IsPlaying());

  auto blip = AudioClip::FromSamples(Tone(0.05f), 22050);
  AudioSource once, looped;
  once.SetClip(blip);
  looped.SetClip(blip);
  looped.SetLoop(true);
  once.Play();
  looped.Play();
  // Eight times the clip's 0.05 s: the single play is over, the looped one has started anew
  // several times and its time stays within the clip.
  SDL_Delay(400);
  EXPECT_FALSE(once.IsPlaying());
  EXPECT_TRUE(looped.IsPlaying());
  EXPECT_LT(looped.time(), blip->length() + 1e-3f);
  looped.Stop();
  Audio::Close();
}

}  // namespace
}  // namespace apsis::engine
