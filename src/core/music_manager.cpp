/*
 * Holds the music switch as one integer in the main store. setMusic only writes it and Update
 * reads it back every frame, so a press takes effect at the next Update without either calling the
 * other.
 */
#include "core/music_manager.hpp"

#include "engine/audio/audio.hpp"
#include "engine/node.hpp"
#include "engine/registry.hpp"
#include "engine/store.hpp"

namespace apsis {

void MusicManager::Awake() {
  engine::Store& store = engine::Store::Main();
  // Written only when absent, so a stored 0 survives every later Awake.
  if (!store.Has(kStoreKey)) store.SetInt(kStoreKey, 1);
}

void MusicManager::setMusic(int num) { engine::Store::Main().SetInt(kStoreKey, num); }

void MusicManager::Update() {
  const int64_t music = engine::Store::Main().GetInt(kStoreKey, 1);
  if (music != 0 && music != 1) return;
  engine::Audio::SetMasterVolume(music == 1 ? 1.f : 0.f);
  if (music_on) music_on->SetActive(music == 1);
  if (music_off) music_off->SetActive(music == 0);
}

void MusicManager::RegisterType(engine::Registry& registry) {
  registry.Register<MusicManager>("MusicManager")
      .Field("music_on", &MusicManager::music_on)
      .Field("music_off", &MusicManager::music_off)
      .Op("setMusic", &MusicManager::setMusic);
}

}  // namespace apsis
