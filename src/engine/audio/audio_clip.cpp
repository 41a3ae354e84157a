/*
 * Turns sound files or raw mono samples into 16-bit samples in the mixer's output format, channels
 * interleaved. Without a device the clips hold no samples, and length() answers from silentLength_
 * instead.
 */
#include "engine/audio/audio_clip.hpp"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include <cstring>

#include "engine/audio/audio.hpp"
#include "engine/assets.hpp"
#include "engine/files.hpp"
#include "engine/log.hpp"

namespace apsis::engine {

std::shared_ptr<AudioClip> AudioClip::Load(std::string_view name) {
  // The lambda runs before Get returns, so capturing the name as a view is enough.
  return Assets().Get<AudioClip>(name, [name]() -> std::shared_ptr<AudioClip> {
    static constexpr const char* kExtensions[] = {".wav", ".ogg"};
    auto path = files::FindAsset("sound", "Sounds", name, kExtensions);
    if (!path) return nullptr;
    auto clip = LoadFile(*path);
    // LoadFile names the clip after the file stem; this puts back the full name asked for, folder
    // included.
    if (clip) clip->name_ = std::string(name);
    return clip;
  });
}

// Null means the file could not be read; without a device the result is a named clip with no
// samples, and the file is not opened.
std::shared_ptr<AudioClip> AudioClip::LoadFile(const std::filesystem::path& path) {
  auto clip = std::make_shared<AudioClip>();
  clip->name_ = path.stem().string();
  if (!Audio::available()) return clip;
  Mix_Chunk* chunk = Mix_LoadWAV(path.string().c_str());
  if (!chunk) {
    LogError("Cannot read sound {}: {}", path.string(), Mix_GetError());
    return nullptr;
  }
  const auto* data = reinterpret_cast<const int16_t*>(chunk->abuf);
  // Mix_LoadWAV has already converted the sound to the output format. alen counts bytes, hence the
  // division, and the samples are copied because the chunk is freed next.
  clip->samples_.assign(data, data + chunk->alen / sizeof(int16_t));
  Mix_FreeChunk(chunk);
  return clip;
}

std::shared_ptr<AudioClip> AudioClip::FromSamples(const std::vector<int16_t>& mono, int rate, std::string name) {
  auto clip = std::make_shared<AudioClip>();
  clip->name_ = std::move(name);
  // Set before any early return, so a clip that cannot be converted still reports its duration:
  // 22050 samples at 44100 give 0.5 s.
  if (rate > 0) clip->silentLength_ = static_cast<float>(mono.size()) / static_cast<float>(rate);
  if (!Audio::available() || mono.empty() || rate <= 0) return clip;
  SDL_AudioCVT cvt;
  if (SDL_BuildAudioCVT(&cvt, AUDIO_S16SYS, 1, rate, AUDIO_S16SYS, static_cast<Uint8>(Audio::channels()),
                        Audio::sampleRate()) < 0)
    return clip;
  const int bytes = static_cast<int>(mono.size() * sizeof(int16_t));
  // SDL converts in place, so the buffer needs room for the largest intermediate size, which is
  // len_mult times the input.
  std::vector<uint8_t> buffer(static_cast<size_t>(bytes) * cvt.len_mult);
  std::memcpy(buffer.data(), mono.data(), static_cast<size_t>(bytes));
  cvt.buf = buffer.data();
  cvt.len = bytes;
  if (cvt.needed && SDL_ConvertAudio(&cvt) != 0) return clip;
  // len_cvt holds the converted size only if a conversion ran; otherwise the input bytes already
  // are the result.
  const int outBytes = cvt.needed ? cvt.len_cvt : bytes;
  const auto* data = reinterpret_cast<const int16_t*>(buffer.data());
  clip->samples_.assign(data, data + outBytes / sizeof(int16_t));
  return clip;
}

float AudioClip::length() const {
  if (samples_.empty()) return silentLength_;
  // A frame is one sample for each channel: 88200 samples in stereo are 44100 frames, or 1 s at
  // 44100.
  const int frames = static_cast<int>(samples_.size()) / std::max(Audio::channels(), 1);
  return static_cast<float>(frames) / static_cast<float>(Audio::sampleRate());
}

}  // namespace apsis::engine
