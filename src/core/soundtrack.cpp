/*
 * Plays music as a chain: each selection starts a piece and schedules the next selection. Update
 * starts the chain when playingSoundtrack is true and nothing plays or waits, and moves the volume
 * a little each frame. When the flag goes false it fades the piece out, and only then stops the
 * source and breaks the chain. playing_ stays true through the pauses between pieces, so it tells
 * whether the chain runs, not whether sound is heard.
 */
#include "core/soundtrack.hpp"

#include <algorithm>

#include "engine/audio/audio_clip.hpp"
#include "engine/audio/audio_source.hpp"
#include "engine/engine.hpp"
#include "engine/json.hpp"
#include "engine/log.hpp"
#include "engine/node.hpp"
#include "engine/registry.hpp"
#include "planets/asset_loader.hpp"
#include "planets/planet.hpp"

namespace apsis {
namespace {
// Invoke, IsInvoking and CancelInvoke must all use this one name, or a waiting selection would be
// neither seen nor cancelled.
constexpr const char* kSelect = "SelectRandomSoundtrack";
}

void Soundtrack::RegisterType(engine::Registry& registry) {
  registry.Register<Soundtrack>("Soundtrack")
      .Field("soundtracks", engine::FieldKind::List,
             [](Soundtrack& s, const engine::Json& j, const engine::RefResolver*) {
               // Anything but an array leaves the present list alone, while an array replaces it
               // whole. Entries that are not objects are skipped, so a piece's index can be lower
               // than its position in the JSON.
               if (!j.is_array()) return;
               s.soundtracks.clear();
               for (const auto& item : j) {
                 if (!item.is_object()) continue;
                 SoundtrackPiece piece;
                 engine::ReadFieldValue(item.value("soundtracks", engine::Json()), piece.soundtracks, nullptr);
                 engine::ReadFieldValue(item.value("pitch", engine::Json()), piece.pitch, nullptr);
                 engine::ReadFieldValue(item.value("volume", engine::Json()), piece.volume, nullptr);
                 engine::ReadFieldValue(item.value("enabled", engine::Json()), piece.enabled, nullptr);
                 s.soundtracks.push_back(std::move(piece));
               }
             })
      .Field("delay", &Soundtrack::delay)
      .Field("audioSource", &Soundtrack::audioSource)
      .Field("playingSoundtrack", &Soundtrack::playingSoundtrack)
      .Op("SelectRandomSoundtrack", &Soundtrack::SelectRandomSoundtrack);
}

void Soundtrack::Awake() {
  if (!audioSource) audioSource = node()->GetComponent<engine::AudioSource>();
  if (!audioSource) audioSource = node()->AddComponent<engine::AudioSource>();
  audioSource->SetVolume(0);  // every piece fades in
}

bool Soundtrack::selectionScheduled() const { return IsInvoking(kSelect); }

// With pieces 0, 2 and 3 enabled and index 2, others holds 0 and 3 and one of them is drawn. With
// only piece 2 enabled, others is empty and the draw falls back to enabled, so 2 repeats.
void Soundtrack::SelectRandomSoundtrack() {
  std::vector<int32_t> enabled, others;
  for (int32_t i = 0; i < static_cast<int32_t>(soundtracks.size()); ++i) {
    if (!soundtracks[i].enabled) continue;
    enabled.push_back(i);
    if (i != index) others.push_back(i);
  }
  // One draw from the allowed pieces: drawing until one differs would never end with a single one.
  const auto& pool = others.empty() ? enabled : others;
  // An empty pool would make pool.size() - 1 wrap around. If no piece has started yet, playing_
  // stays false and Update schedules another try.
  if (pool.empty()) return;
  index = pool[std::uniform_int_distribution<size_t>(0, pool.size() - 1)(random_)];
  SoundtrackPiece& piece = soundtracks[index];
  if (!piece.clip) piece.clip = engine::AudioClip::Load("Music/" + piece.soundtracks);
  if (audioSource) {
    audioSource->SetPitch(piece.pitch);
    audioSource->SetClip(piece.clip);
    audioSource->Play();
  }
  const float length = piece.clip ? piece.clip->length() : 0;
  playing_ = true;
  // A higher pitch ends the piece sooner: 120 s at pitch 1.5 with a delay of 5 gives 80 + 5 = 85
  // s. A pitch of zero or less counts as 1 here, which avoids dividing by zero.
  const float pitch = piece.pitch > 0 ? piece.pitch : 1;
  // At least a second, so a missing or empty clip cannot make a selection every frame.
  Invoke(kSelect, std::max(length / pitch + std::max(delay, 0.f), 1.f), [this] { SelectRandomSoundtrack(); });
}

bool Soundtrack::ShouldPlayInFlight(bool hasMainVessel, const Planet* loadedBody, double mainVesselHeight) {
  if (!hasMainVessel) return false;
  if (!loadedBody) return true;
  const PlanetData& d = loadedBody->data;
  // The top of the atmosphere still counts as inside: with a height of 30000, a vessel at 30000 is
  // silent and one at 30001 has music. A start body without an atmosphere has music at any height.
  const bool climbingHome = d.hasAtmosphere && mainVesselHeight <= d.ATMOSPHERE_DATA.PHYSICS.height &&
                            loadedBody->Name() == AssetLoader::startBodyName;
  return !climbingHome;
}

void Soundtrack::Update() {
  engine::Engine& eng = engine::Engine::Current();
  const float dt = eng.deltaTime();
  if (playingSoundtrack) {
    // The time scale is a divisor below, so a stopped clock has to be ruled out; at scale 4 the
    // wait is 0.25.
    if (!playing_ && !selectionScheduled() && eng.timeScale() > 0)
      Invoke(kSelect, 1.0 / eng.timeScale(), [this] { SelectRandomSoundtrack(); });
    if (index >= 0 && audioSource && audioSource->volume() < soundtracks[index].volume) {
      const float target = soundtracks[index].volume;
      // The step is in proportion to the target, so loud and quiet pieces take equally long: for
      // 0.25 and a dt of 0.02 it is 0.0005, which makes 500 frames or 10 s. The min keeps the last
      // step from overshooting.
      audioSource->SetVolume(std::min(audioSource->volume() + dt * target / kFadeTime, target));
    }
  } else if (playing_) {
    const float pieceVolume = index >= 0 ? soundtracks[index].volume : 0;
    if (audioSource && audioSource->volume() > 0)
      audioSource->SetVolume(audioSource->volume() - dt * pieceVolume / kFadeTime);
    // A piece with volume 0 has a fade step of 0, so it has to end here at once. Until this point
    // the next selection stays scheduled, so music turned on again during the fade rises with its
    // chain intact.
    if (!audioSource || audioSource->volume() <= 0 || pieceVolume <= 0) {
      if (audioSource) {
        audioSource->Stop();
        audioSource->SetVolume(0);
      }
      playing_ = false;
      CancelInvoke(kSelect);
    }
  }
}

void Soundtrack::OnDisable() {
  // Switched off from the menu: silent at once, and the next piece starts with a fresh fade.
  CancelInvoke(kSelect);
  if (audioSource) {
    audioSource->Stop();
    audioSource->SetVolume(0);
  }
  playing_ = false;
}

}  // namespace apsis
