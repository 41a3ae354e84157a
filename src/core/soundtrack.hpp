#pragma once
// The background music: random pieces with a pause between them, fading in and out over 10 s. In
// the flight scene it is silent while the vessel climbs through the home atmosphere.
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/component.hpp"
#include "engine/handle.hpp"

namespace apsis {
namespace engine {
class AudioClip;
class AudioSource;
class Registry;
}  // namespace engine
class Planet;

class Soundtrack : public engine::Behaviour {
 public:
  struct SoundtrackPiece {
    std::string soundtracks;  // clip name under data/Sounds/Music
    std::shared_ptr<engine::AudioClip> clip;  // read from soundtracks when the piece first plays
    float pitch = 1;
    float volume = 0.25f;  // what the piece fades up to
    bool enabled = true;
  };
  // Seconds of game time a fade takes from silence to a piece's volume and back.
  static constexpr float kFadeTime = 10;

  std::vector<SoundtrackPiece> soundtracks;
  float delay = 0;  // seconds of silence between two pieces
  engine::Handle<engine::AudioSource> audioSource;
  bool playingSoundtrack = true;  // whether music should play now
  int32_t index = -1;             // the piece chosen last, -1 before the first

  // Starts a random enabled piece other than the last one (the only enabled piece repeats; with
  // none nothing plays) and schedules the next after its length / pitch + delay.
  void SelectRandomSoundtrack();
  // Whether a selection is waiting on the clock.
  bool selectionScheduled() const;
  // Whether a piece was started and has not been faded out.
  bool playing() const { return playing_; }

  // Music plays in flight except on the start body at or below the top of its atmosphere; the flight
  // scene sets playingSoundtrack from it every frame.
  static bool ShouldPlayInFlight(bool hasMainVessel, const Planet* loadedBody, double mainVesselHeight);

  void Awake() override;
  void Update() override;
  void OnDisable() override;

  static void RegisterType(engine::Registry& registry);

 private:
  std::mt19937 random_{std::random_device{}()};
  bool playing_ = false;
};

}  // namespace apsis
