#pragma once
// A time-based animation: time moves towards targetTime at 1 / animationTime per second of frame
// time, and every element is evaluated at (time − offset) to turn, scale, move, colour, show, hide or
// set the volume of an object. The target time is the state of many parts (parachute deployed, leg
// down, nozzle angle), so setting it is how other modules and configured events drive the animation.
#include <string>
#include <vector>

#include "engine/curve.hpp"
#include "engine/handle.hpp"
#include "flight/module.hpp"

namespace apsis::engine {
class Node;
class SpriteRenderer;
class UIImage;
class AudioSource;
}  // namespace apsis::engine

namespace apsis {

class MoveModule : public Module {
 public:
  enum class Type {
    RotationZ = 0,
    Scale = 1,
    Position = 2,
    CenterOfMass = 3,
    CenterOfDrag = 4,
    SpriteColor = 5,
    ImageColor = 6,
    Active = 7,
    Inactive = 8,
    SoundVolume = 9,
  };
  static constexpr int kTypeCount = 10;

  struct MoveData {
    Type type = Type::RotationZ;
    float offset = 0;
    engine::Handle<engine::Node> transform;
    engine::Handle<engine::SpriteRenderer> spriteRenderer;
    engine::Handle<engine::UIImage> image;
    engine::Curve X;
    engine::Curve Y;
    engine::Gradient gradient;
    engine::Handle<engine::AudioSource> audioSource;

    // Whether the object the element's type animates is there (types without an effect need none).
    bool HasTarget() const;

    static bool ReadField(const engine::Json& j, MoveData& out, const engine::RefResolver* refs);
  };

  std::string pourpose;  // authoring label
  FloatValueHolder time;
  FloatValueHolder targetTime;
  float animationTime = 1;  // seconds of frame time per unit of animation time; ≤ 0 jumps to the target
  std::vector<MoveData> animationElements;

  std::vector<SaveVariable> SaveVariables() override { return {&time, &targetTime}; }

  void SetTargetTime(float newTargetTime);
  void AddToTargetTime(float change);
  // "change,min,max": targetTime = clamp(targetTime + change, min, max). Other text does nothing.
  void AddToTargetTimeClamped(const std::string& data);
  // Jumps to newTime, evaluates at once and runs on towards the target.
  void SetTime(float newTime);
  // Listener of targetTime: a bound change of the target starts the animation.
  void TargetTime(float);
  void UpdateAnimation();

  bool running() const { return running_; }

  void Start() override;
  void Update() override;
  // A restored part: evaluated at its saved time, and running on when it had not arrived.
  void OnPartLoaded() override;

  // One step of dt seconds of frame time (dt ≤ 0 finishes at once); false once arrived.
  bool Step(float dt);

 private:
  void Run();
  bool Accept(float value, const char* what);
  bool running_ = false;
  bool reportedTiming_ = false;
};

}  // namespace apsis
