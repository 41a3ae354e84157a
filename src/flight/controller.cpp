#include "flight/controller.hpp"

#include <cmath>

#include "core/input_controller.hpp"
#include "core/post_processing_manager.hpp"
#include "core/ref.hpp"
#include "core/soundtrack.hpp"
#include "engine/engine.hpp"
#include "engine/log.hpp"
#include "engine/node.hpp"
#include "engine/physics/rigidbody.hpp"
#include "engine/registry.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/screen.hpp"
#include "engine/templates.hpp"
#include "flight/part.hpp"
#include "flight/parts_manager.hpp"
#include "flight/vessel.hpp"
#include "planets/planet.hpp"
#include "planets/planet_data.hpp"

namespace apsis {

Controller* Controller::Main() { return Ref::controller.get(); }

double Controller::GlobalTime() {
  const Controller* c = Main();
  return c ? c->globalTime : 0;
}

Planet* Controller::LoadedPlanet() {
  const Controller* c = Main();
  return c ? c->loadedPlanet : nullptr;
}

void Controller::RegisterType(engine::Registry& registry) {
  registry.Register<Controller>("Controller")
      .Field("warpSpeeds", &Controller::warpSpeeds)
      .Field("launchPad", &Controller::launchPad)
      .Field("audioListener", &Controller::audioListener)
      .Op("Relaunch", &Controller::Relaunch)
      .Op("BuildNew", &Controller::BuildNew)
      .Op("AskOpenTutorial", &Controller::OpenTutorial)
      .Op("ExitGameScene", &Controller::ExitGameScene)
      .Op("AccelerateTime", &Controller::AccelerateTime)
      .Op("DecelerateTime", &Controller::DecelerateTime)
      .Op("SwitchVessel", static_cast<void (Controller::*)()>(&Controller::SwitchVessel));
}

void Controller::Awake() {
  if (!vesselTemplate) vesselTemplate = engine::Template::Load(kVesselTemplate);
  // A scene whose data lost its factors still runs, in normal flight only.
  if (warpSpeeds.empty() || warpSpeeds.front() != 1) {
    engine::LogError("The flight scene's warp speeds must start at 1; time warp is off");
    warpSpeeds = {1};
  }
}

void Controller::Start() {
  // Only the controller the scene's Ref names runs the scene (tests build bare controllers).
  if (Ref::main && Ref::main->Controller.get() == this) IniciateGameScene();
}

void Controller::OnDestroy() {
  // The vessels are objects of the scene and go with it; by now some may be gone already (a
  // scene torn down root by root), so the list is only dropped, never walked.
  vessels.clear();
}

std::vector<Vessel*> Controller::CreateVesselsFromParts(const std::vector<Part*>& unatendedParts, Vector2 velocity,
                                                        float angularVelocity,
                                                        std::shared_ptr<const VesselThrottle> throttle,
                                                        const std::vector<std::string>& inheritedArchivments) {
  std::vector<Vessel*> created;
  for (Part* part : unatendedParts) {
    // A part an earlier walk reached has its vessel by now.
    if (!part || part->destroyed() || part->vessel || !part->node()->activeSelf()) continue;
    if (Vessel* vessel = Vessel::CreateVessel(part, velocity, angularVelocity, throttle, inheritedArchivments, nullptr))
      created.push_back(vessel);
  }
  return created;
}

// ------------------------------------------------------------------ per frame

void Controller::Update() {
  ReadKeys();
  if (globalTime > regularUpdateTime) {
    regularUpdateTime = globalTime + kRegularInterval;
    RegularUpdate();
  }
  AdvanceClock();
}

void Controller::RegularUpdate() {
  if (globalTime <= updatedPersistantTime) return;
  updatedPersistantTime = globalTime + kAutosaveInterval;
  if (saves.updatePersistant) saves.updatePersistant();
}

void Controller::UpdateMainVesselStats() {
  Vessel* mainVessel = Ref::mainVessel.get();
  if (!mainVessel || !loadedPlanet) return;
  const Double3 pos = mainVessel->GetGlobalPosition();
  Ref::mainVesselHeight = pos.magnitude2d() - loadedPlanet->Radius();
  Ref::mainVesselAngleToPlanet = static_cast<float>(std::atan2(pos.y, pos.x) * 57.29578);
  Ref::mainVesselTerrainHeight =
      Ref::mainVesselHeight -
      PlanetData::TerrainModule::GetTerrainSampleAtAngle(static_cast<double>(Ref::mainVesselAngleToPlanet), *loadedPlanet);
}

void Controller::LateUpdate() {
  PlaceCameraAndListener();
  cameraOffset = {};
  UpdateMainVesselStats();
  Vessel* mainVessel = Ref::mainVessel.get();
  const Double3 velocity = mainVessel ? mainVessel->GetGlobalVelocity() : Double3{};
  const double speed = velocity.magnitude2d();
  if (display.updateUI) {
    if (Ref::mainVesselTerrainHeight < 2000)
      display.updateUI(speed, Ref::mainVesselTerrainHeight, true);
    else
      display.updateUI(speed, Ref::mainVesselHeight, false);
  }
  // Music is silent during the climb through the home atmosphere; grading follows the loaded body.
  if (Ref::inputController && Ref::inputController->soundtrackController)
    if (auto* soundtrack = Ref::inputController->soundtrackController->GetComponent<Soundtrack>())
      soundtrack->playingSoundtrack =
          Soundtrack::ShouldPlayInFlight(mainVessel != nullptr, loadedPlanet, Ref::mainVesselHeight);
  if (PostProcessingManager* grading = PostProcessingManager::main.get()) grading->gradedBody = loadedPlanet;
  // A wide window keeps the portrait view's width in sight.
  if (Ref::main && Ref::main->Camera) {
    const float w = static_cast<float>(engine::Screen::width()), h = static_cast<float>(engine::Screen::height());
    Ref::main->Camera->fieldOfView = 60 * (w <= h || w <= 0 ? 1 : h / w * 1.075f);
  }
}

void Controller::PlaceCameraAndListener() {
  Vessel* mainVessel = Ref::mainVessel.get();
  if (mainVessel && mainVessel->partsManager && mainVessel->partsManager->rb2d) {
    if (Ref::timeWarping) {
      const Double3 scene = mainVessel->GetGlobalPosition() - Ref::positionOffset;
      cameraPositionGame = {static_cast<float>(scene.x), static_cast<float>(scene.y)};
    } else {
      const engine::Vec2 c = mainVessel->partsManager->rb2d->GetWorldCenterOfMass();
      cameraPositionGame = {c.x, c.y};
    }
  }
  if (display.positionCamera) {
    display.positionCamera();
  } else if (Ref::main && Ref::main->Camera && !Ref::mapView) {
    // The near view until the flight display places the camera itself.
    const Vector2 at = cameraPositionGame + cameraOffset * 2.f + viewPositons;
    Ref::main->Camera->node()->SetLocalPosition({at.x, at.y, -cameraDistanceGame});
  }
  if (audioListener) {
    const float depth = Ref::mapView ? std::max(cameraDistanceGame, 1000.f) : cameraDistanceGame;
    audioListener->SetLocalPosition({cameraPositionGame.x, cameraPositionGame.y, -depth});
  }
}

// ------------------------------------------------------------------ per physics step

void Controller::FixedUpdate() {
  if (Ref::timeWarping) return;
  Vessel* mainVessel = Ref::mainVessel.get();
  if (!mainVessel || mainVessel->state != Vessel::State::RealTime || !mainVessel->partsManager ||
      !mainVessel->partsManager->rb2d) {
    // Nothing carries the frame any more: its motion goes into the bodies, so the vessels left in
    // real time keep their global velocity.
    DropMovingFrame();
    return;
  }
  CheckPositionBounds();
  enableVelocityOffset = GetEnableVelocityOffset();
  if (enableVelocityOffset)
    CheckVelocityBounds();
  else
    DropMovingFrame();
  // The origin travels with the frame the bodies are integrated in this step: moved before a frame
  // change, every change would shift the global path by the change times the step.
  if (Ref::velocityOffset.x != 0 || Ref::velocityOffset.y != 0) {
    originMove_ = Ref::velocityOffset * static_cast<double>(engine().fixedDeltaTime());
    originMoveFrame_ = engine().frameCount();
    originMoveStep_ = engine().stepsThisFrame();
    UpdatePositionOffset(Ref::positionOffset + originMove_);
  }
}

Double3 Controller::OriginMovedThisStep() const {
  const engine::Engine& e = engine();
  if (!e.inFixedStep() || e.frameCount() != originMoveFrame_ || e.stepsThisFrame() != originMoveStep_) return {};
  return originMove_;
}

}  // namespace apsis
