#include "engine/audio/music.hpp"

#include <SDL2/SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/audio/audio.hpp"
#include "engine/files.hpp"
#include "engine/log.hpp"

namespace apsis::engine {

namespace {
Mix_Music* current = nullptr;
float musicVolume = 1;
}  // namespace

bool Music::Play(std::string_view name, bool loop, int fadeInMs) {
  if (!Audio::available()) return false;
  static constexpr const char* kExtensions[] = {".ogg", ".wav", ".mp3"};
  const auto found = files::FindAsset("music", "Music", name, kExtensions);
  if (!found) return false;
  const std::filesystem::path& path = *found;
  Stop();
  current = Mix_LoadMUS(path.string().c_str());
  if (!current) {
    LogError("Cannot read music {}: {}", path.string(), Mix_GetError());
    return false;
  }
  ApplyVolume();
  const int loops = loop ? -1 : 1;
  return (fadeInMs > 0 ? Mix_FadeInMusic(current, loops, fadeInMs) : Mix_PlayMusic(current, loops)) == 0;
}

void Music::Stop(int fadeOutMs) {
  if (!Audio::available()) return;
  if (fadeOutMs > 0 && Mix_PlayingMusic()) {
    Mix_FadeOutMusic(fadeOutMs);
    return;
  }
  Mix_HaltMusic();
  if (current) Mix_FreeMusic(current);
  current = nullptr;
}

bool Music::IsPlaying() { return Audio::available() && Mix_PlayingMusic(); }

void Music::SetVolume(float volume) {
  musicVolume = std::clamp(volume, 0.0f, 1.0f);
  ApplyVolume();
}

float Music::volume() { return musicVolume; }

void Music::ApplyVolume() {
  if (!Audio::available()) return;
  Mix_VolumeMusic(static_cast<int>(std::lround(musicVolume * Audio::masterVolume() * MIX_MAX_VOLUME)));
}

}  // namespace apsis::engine
