/*
 * Keeps the scene's click player in a static handle: Awake claims it and sees to an audio source
 * with a clip, and the static Play goes through it.
 */
#include "core/click_sound.hpp"

#include "engine/audio/audio_clip.hpp"
#include "engine/audio/audio_source.hpp"
#include "engine/node.hpp"
#include "engine/registry.hpp"

namespace apsis {

void ClickSound::Awake() {
  main = this;
  source_ = node()->GetComponent<engine::AudioSource>();
  if (!source_) source_ = node()->AddComponent<engine::AudioSource>();
  if (!source_->clip()) source_->SetClip(engine::AudioClip::Load(kClip));
}

void ClickSound::OnDestroy() {
  // Another player's Awake may have claimed main since; that claim must survive this one's end.
  if (main == this) main.reset();
}

void ClickSound::Play(float volume) {
  if (!main || !main->source_) return;
  main->source_->SetVolume(volume);
  main->source_->Play();
}

void ClickSound::RegisterType(engine::Registry& registry) { registry.Register<ClickSound>("ClickSound"); }

}  // namespace apsis
