/*
 * Opens and closes the SDL mixer and keeps the master volume and output format that the rest of
 * the audio code asks for. Open has to succeed before sounds can be decoded or heard.
 */
#include "engine/audio/audio.hpp"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include <algorithm>

#include "engine/audio/music.hpp"
#include "engine/log.hpp"

namespace apsis::engine {

namespace {
bool opened = false;
bool tried = false;
float master = 1;
int rate = 44100;
int channelCount = 2;
}  // namespace

bool Audio::Open() {
  // A failed attempt is remembered as well, so later calls neither retry nor log again until Close
  // resets it.
  if (tried) return opened;
  tried = true;
  if (!(SDL_WasInit(SDL_INIT_AUDIO) & SDL_INIT_AUDIO) && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    LogInfo("No audio ({}); the game runs silent", SDL_GetError());
    return false;
  }
  if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
    LogInfo("No audio device ({}); the game runs silent", Mix_GetError());
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  Mix_Init(MIX_INIT_OGG);
  int frequency = 0, channelsOut = 0;
  Uint16 format = 0;
  // The device may not open with the values requested, so the real ones are read back; clips are
  // converted to these.
  Mix_QuerySpec(&frequency, &format, &channelsOut);
  rate = frequency;
  channelCount = channelsOut;
  Mix_AllocateChannels(32);
  opened = true;
  // Applies a volume set before the device was open, scaled to the mixer's range: 0.5 becomes 64
  // of 128.
  Mix_MasterVolume(static_cast<int>(master * MIX_MAX_VOLUME));
  return true;
}

void Audio::Close() {
  if (opened) {
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
  opened = false;
  tried = false;
}

bool Audio::available() { return opened; }

void Audio::SetMasterVolume(float volume) {
  master = std::clamp(volume, 0.0f, 1.0f);
  if (!opened) return;
  Mix_MasterVolume(static_cast<int>(master * MIX_MAX_VOLUME));
  // Mix_MasterVolume does not affect the music, which needs its own update.
  Music::ApplyVolume();
}

float Audio::masterVolume() { return master; }
int Audio::sampleRate() { return rate; }
int Audio::channels() { return channelCount; }

}  // namespace apsis::engine
