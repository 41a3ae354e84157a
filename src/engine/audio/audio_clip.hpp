#pragma once
// A sound decoded into the mixer's format (16-bit samples, interleaved channels).
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace apsis::engine {

class AudioClip {
 public:
  // A shipped sound by name: data/Sounds/NAME.wav or .ogg; null with a logged line when missing.
  // Without an audio device the clip exists but holds no samples.
  static std::shared_ptr<AudioClip> Load(std::string_view name);
  static std::shared_ptr<AudioClip> LoadFile(const std::filesystem::path& path);
  // Mono 16-bit samples at `rate`, converted to the mixer's format (generated sounds, tests).
  static std::shared_ptr<AudioClip> FromSamples(const std::vector<int16_t>& mono, int rate, std::string name = {});

  const std::string& name() const { return name_; }
  // Seconds; also known for generated clips of a silent run.
  float length() const;
  // Interleaved samples in the mixer's format.
  const std::vector<int16_t>& samples() const { return samples_; }

 private:
  std::string name_;
  std::vector<int16_t> samples_;
  float silentLength_ = 0;
};

}  // namespace apsis::engine
