#pragma once
// The flight camera: follows the main vessel at the controller's distance, turns smoothly so the
// ground is down while the vessel is low, and beyond a threshold distance shows the scaled view
// (the "Scaled Space" layer, one ten-thousandth size) instead of the near one.
#include "engine/component.hpp"

namespace apsis {

namespace engine {
class Registry;
}

class FlightCamera : public engine::Behaviour {
 public:
  static constexpr float kScaledViewScale = 10000;
  static constexpr float kSmoothTime = 0.5f;
  // The far plane never comes nearer than this (the star field sits 500 in front of the camera).
  static constexpr float kMinFarClip = 1000;

  float camAngle = 0;
  float camAngularVelocity = 0;
  float camTargetAngle = 0;

  // Camera distance above which the scaled view shows: 5000 m once the vessel is above 500 km.
  static double ScaledSpaceThreshold(double mainVesselHeight) { return mainVesselHeight > 500000 ? 5000 : 100000; }
  // One step of a critically damped turn from `current` to `target` (degrees, the short way round).
  static float SmoothDampAngle(float current, float target, float& velocity, float smoothTime, float deltaTime);

  void PositionCameraGame();
  void UpdateCameraRotation(float deltaTime);
  bool scaledView() const { return scaledView_; }

  void Update() override;
  void OnDestroy() override;

  static void RegisterType(engine::Registry& registry);

 private:
  // Fills the controller's display hooks once the scene has its controller.
  void Hook();
  bool hooked_ = false;
  bool scaledView_ = false;
};

}  // namespace apsis
