#pragma once
// A main engine. Used by the player it switches on and off (refused while covered by an interstage or
// while a fuel source does not flow); while on and the vessel's throttle is open it pushes the vessel
// along its nozzle axis at the part's centre of mass, gimbals its nozzle with the steering, plays its
// sound and, near the ground, shows its flame spread on the surface. Its fuel is drawn by the part's
// flow modules, whose rate follows the engine's `throttle` value through the part's values table.
#include <string>
#include <vector>

#include "engine/handle.hpp"
#include "flight/module.hpp"
#include "flight/vessel_modules.hpp"
#include "orbit/double3.hpp"

namespace apsis::engine {
class AudioSource;
class Node;
class SpriteRenderer;
}  // namespace apsis::engine

namespace apsis {

class FlowModule;
class MoveModule;

class EngineModule : public Module, public EngineKind {
 public:
  // One deflected-flame effect: an object with a sprite whose colour fades with the distance.
  struct FlameParticle {
    engine::Handle<engine::Node> particle;
    engine::Handle<engine::SpriteRenderer> particleMain;
  };
  // Above this height of the main vessel over the terrain the flame is never deflected.
  static constexpr double kDeflectionHeight = 100;
  // Part of the throttle value that is the sound's volume.
  static constexpr float kVolumePerThrottle = 0.6f;

  BoolValueHolder engineOn;
  float thrust = 0;
  std::vector<engine::Handle<FlowModule>> resourceSources;
  FloatValueHolder consumption;
  engine::Handle<MoveModule> nozzleMove;
  FloatValueHolder throttle;
  engine::Handle<engine::AudioSource> audioSource;
  engine::Handle<engine::Node> deflectedParticleHolder;
  float flameLenght = 0;
  unsigned particleCollisionMask = 0;  // layers that deflect the flame (the template names them)
  std::vector<int> interstagePath;
  FlameParticle deflectedParticle1, deflectedParticle2;
  bool showParametersDescription = true;

  bool IsSorted() const override { return true; }
  std::vector<SaveVariable> SaveVariables() override { return {&engineOn}; }
  std::vector<std::string> DescriptionVariables() const override;
  void OnPartUsed() override;
  void Start() override;

  // Covered by its interstage (or without one, so that it can never start).
  bool IsCovered() const;
  void ToggleEngine(bool showMsg);
  void UpdateEngineThrottle(const VesselThrottle& newThrottle) override;
  // Listener of the flows' state changes: a burning engine whose supply failed switches off.
  void OnSourceStateChange();
  void ApplyThrust(float& totalThrust, engine::Rigidbody& rb2d, float xAxis, const VesselThrottle& throttle,
                   bool mainVessel) override;
  bool EngineOn() const override { return engineOn.boolValue; }
  bool SupplyFailed() const override;
  void StopNozzle() override;

  // The thrust direction in the world: the part's up axis, mirrored with it.
  Vector2 ThrustDirection() const;
  // The point of the body the force acts at (the part's centre of mass), in body coordinates.
  Vector2 ThrustPoint() const;
  bool soundOn() const { return soundOn_; }
  bool flameDeflected() const { return deflected_; }

 private:
  void DeflectFlame(Vector2 direction, float throttleRaw);
  void ShowDeflected(bool show);
  // Whether the sound plays, kept here: the audio device may be missing.
  bool soundOn_ = false;
  bool deflected_ = false;
};

}  // namespace apsis
