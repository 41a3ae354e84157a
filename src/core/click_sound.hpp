#pragma once
// The tap sound of buttons, one player per scene.
#include "engine/component.hpp"
#include "engine/handle.hpp"

namespace apsis {
namespace engine {
class AudioSource;
class Registry;
}  // namespace engine

class ClickSound : public engine::Component {
 public:
  static constexpr const char* kClip = "Click";  // data/Sounds/Click.ogg
  static inline engine::Handle<ClickSound> main;

  // Starts the click of the current scene at `volume` (nothing when the scene has none).
  static void Play(float volume);

  void Awake() override;
  void OnDestroy() override;
  static void RegisterType(engine::Registry& registry);

 private:
  engine::Handle<engine::AudioSource> source_;
};

}  // namespace apsis
