/*
 * Turns and places the game camera on behalf of the flight controller. Update only retries Hook
 * until a controller exists; from then on the work runs through the two display hooks, one for the
 * regular step and one for an immediate snap. The regular step updates the rotation first and then
 * the position, and the angle and its velocity carry over between steps.
 */
#include "flight/display/flight_camera.hpp"

#include <cmath>

#include "core/ref.hpp"
#include "engine/engine.hpp"
#include "engine/layers.hpp"
#include "engine/node.hpp"
#include "engine/registry.hpp"
#include "engine/render/camera.hpp"
#include "flight/controller.hpp"
#include "planets/planet.hpp"

namespace apsis {

void FlightCamera::RegisterType(engine::Registry& registry) { registry.Register<FlightCamera>("FlightCamera"); }

void FlightCamera::Update() {
  if (!hooked_) Hook();
}

void FlightCamera::Hook() {
  Controller* controller = Controller::Main();
  if (!controller) return;
  hooked_ = true;
  // The hooks hold a handle, not this, so a call after the camera is gone does nothing.
  engine::Handle<FlightCamera> self(this);
  controller->display.positionCamera = [self] {
    if (FlightCamera* c = self.get()) {
      c->UpdateCameraRotation(c->engine().deltaTime());
      c->PositionCameraGame();
    }
  };
  controller->display.snapCameraAngle = [self] {
    if (FlightCamera* c = self.get()) {
      // Called for the new camTargetAngle; the zero time step leaves the smoothing nothing to
      // advance. Clearing the velocity below stops an earlier turn from carrying on after the
      // snap.
      c->UpdateCameraRotation(0);
      c->camAngle = std::remainder(c->camTargetAngle, 360.f);
      c->camAngularVelocity = 0;
      if (Ref::main && Ref::main->Camera) Ref::main->Camera->node()->SetLocalRotation(c->camAngle);
    }
  };
}

void FlightCamera::OnDestroy() {
  if (Controller* controller = Controller::Main()) {
    controller->display.positionCamera = nullptr;
    controller->display.snapCameraAngle = nullptr;
  }
}

// From 0 towards 90 with no velocity, smoothTime 0.5 and a 0.02 s step, omega is 4 and decay about
// 0.923, so the angle moves about 0.27 degrees and the velocity becomes about 26.6. The result may
// leave the -180 to 180 range; the caller wraps it.
float FlightCamera::SmoothDampAngle(float current, float target, float& velocity, float smoothTime, float deltaTime) {
  // From 170 to -170 this gives 20, not -340, so the turn passes through 180.
  float delta = std::remainder(target - current, 360.f);
  if (!std::isfinite(delta)) delta = 0;
  const float dt = std::max(deltaTime, 0.f);
  smoothTime = std::max(0.0001f, smoothTime);
  const float omega = 2 / smoothTime;
  const float x = omega * dt;
  const float decay = 1 / (1 + x + 0.48f * x * x + 0.235f * x * x * x);
  const float change = -delta;  // current - target, with the target brought next to the current angle
  const float temp = (velocity + omega * change) * dt;
  velocity = (velocity - omega * temp) * decay;
  float result = current + delta + (change + temp) * decay;
  // Never past the target.
  if ((delta > 0) == (result > current + delta)) {
    result = current + delta;
    velocity = dt > 0 ? (result - current) / dt : 0;
  }
  return result;
}

void FlightCamera::UpdateCameraRotation(float deltaTime) {
  const Planet* planet = Controller::LoadedPlanet();
  const bool low = planet && Ref::mainVesselHeight < planet->TimewarpHeight();
  // An angle to the planet of 90 gives an upright camera, 0 gives -90. High up, or without a
  // loaded planet, the target is 0.
  camTargetAngle = low ? Ref::mainVesselAngleToPlanet - 90 : 0;
  camAngle = SmoothDampAngle(camAngle, camTargetAngle, camAngularVelocity, kSmoothTime, deltaTime);
  camAngle = std::remainder(camAngle, 360.f);
  if (Ref::main && Ref::main->Camera) Ref::main->Camera->node()->SetLocalRotation(camAngle);
}

void FlightCamera::PositionCameraGame() {
  Controller* controller = Controller::Main();
  if (!controller || !Ref::main || !Ref::main->Camera || Ref::mapView) return;
  engine::Camera* camera = Ref::main->Camera.get();
  // At a height of 600 km a camera distance of 6000 selects the scaled view; at 100 km it does
  // not.
  scaledView_ = controller->cameraDistanceGame > ScaledSpaceThreshold(Ref::mainVesselHeight);
  const unsigned scaledLayer = engine::layers::Mask(engine::layers::FromName("Scaled Space"));
  if (scaledView_) {
    // Position and distance shrink by the same factor, so 250000 becomes 25. The pan and camera
    // offsets apply in the near view only.
    const Vector2 at = controller->cameraPositionGame / kScaledViewScale;
    camera->node()->SetLocalPosition({at.x, at.y, -controller->cameraDistanceGame / kScaledViewScale});
    camera->cullingMask = scaledLayer;
  } else {
    const Vector2 at = controller->cameraPositionGame + controller->cameraOffset * 2.f + controller->viewPositons;
    camera->node()->SetLocalPosition({at.x, at.y, -controller->cameraDistanceGame});
    camera->cullingMask = ~scaledLayer;
  }
  // The ground (or the scaled bodies) lies the camera's distance away, however far it zooms out.
  const float depth = scaledView_ ? controller->cameraDistanceGame / kScaledViewScale : controller->cameraDistanceGame;
  camera->farClip = std::max(kMinFarClip, depth * 2 + kMinFarClip);
}

}  // namespace apsis
