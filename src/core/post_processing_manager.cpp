/*
 * Awake obtains the two materials; after that, each LateUpdate in the flight scene picks a grading
 * key, writes it into the grading material and decides whether the camera draws through it. In
 * flight the key's shadow intensity also goes to the part material. ToogleEnabled flips a flag
 * that takes effect at the next LateUpdate.
 */
#include "core/post_processing_manager.hpp"

#include "core/ref.hpp"
#include "engine/node.hpp"
#include "engine/registry.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/material.hpp"
#include "planets/planet.hpp"

namespace apsis {

void PostProcessingManager::RegisterType(engine::Registry& registry) {
  registry.Register<PostProcessingManager>("PostProcessingManager")
      .Field("partShader", &PostProcessingManager::partShader)
      .Field("gradingShader", &PostProcessingManager::gradingShader)
      .Op("SetGame", &PostProcessingManager::SetGame)
      .Op("SetMap", &PostProcessingManager::SetMap)
      .Op("ToogleEnabled", &PostProcessingManager::ToogleEnabled);
}

PostProcessingManager::Key PostProcessingManager::Neutral() {
  Key key;
  key.shadowIntensity = 0;
  key.hueShift = 0;
  key.saturation = 1;
  key.contrast = 1;
  key.red = key.green = key.blue = 1;
  return key;
}

engine::Vec4 PostProcessingManager::Multiplier(const Key& key) {
  const float l = 0.3f * key.red + 0.59f * key.green + 0.11f * key.blue;
  // The negated test sends NaN to the neutral result too, along with zero and negative luminance.
  // Red 1, green 0.5, blue 0 gives l = 0.3 + 0.295 = 0.595 and a multiplier of about (1.68, 0.84,
  // 0, 1), whose own luminance is 1.
  if (!(l > 0)) return {1, 1, 1, 1};
  return {key.red / l, key.green / l, key.blue / l, 1};
}

PostProcessingManager::Key PostProcessingManager::GradingFor(const Planet* body, double cameraDistance, double height,
                                                             const Key& fallback) {
  if (!body || !body->data.hasPostProcessing) return fallback;
  return body->data.POST_PROCESSING.Evaluate(static_cast<float>(cameraDistance + height));
}

void PostProcessingManager::Awake() {
  main = this;
  if (!partMaterial) partMaterial = engine::Material::Shared(partShader);
  if (!posProcessingMaterial) posProcessingMaterial = engine::Material::Create(gradingShader);
}

void PostProcessingManager::Start() {
  if (partMaterial) partMaterial->SetFloat("_Intensity", kStartIntensity);
}

void PostProcessingManager::OnDestroy() {
  // Cleared only while it still points here, so a manager that woke later stays registered when
  // this one is destroyed.
  if (main == this) main.reset();
}

void PostProcessingManager::SetGame() {
  double cameraDistance = 0;
  // The camera sits at negative local z, so a z of -50 gives a distance of 50. With no camera the
  // distance stays 0 and the vessel height alone selects the key.
  if (Ref::main && Ref::main->Camera) cameraDistance = -Ref::main->Camera->node()->localPosition().z;
  // Without a body (none loaded yet) the default grading applies.
  const Key key = GradingFor(gradedBody, cameraDistance, Ref::mainVesselHeight, defaultAmbient);
  SetColorGrading(true, key);
  if (partMaterial) partMaterial->SetFloat("_Intensity", key.shadowIntensity);
}

// Touches only the grading material; the parts keep the _Intensity last written by SetGame or
// Start.
void PostProcessingManager::SetMap() { SetColorGrading(true, Neutral()); }

void PostProcessingManager::SetColorGrading(bool /*enabled*/, const Key& colorGrading) {
  if (!posProcessingMaterial) return;
  posProcessingMaterial->SetFloat("_Hue", colorGrading.hueShift);
  posProcessingMaterial->SetFloat("_Saturation", colorGrading.saturation);
  posProcessingMaterial->SetFloat("_Contrast", colorGrading.contrast);
  posProcessingMaterial->SetVector("_Multiplier", Multiplier(colorGrading));
}

void PostProcessingManager::ToogleEnabled() { enabled_ = !enabled_; }

void PostProcessingManager::LateUpdate() {
  if (Ref::currentScene != Ref::SceneType::Game) return;
  if (Ref::mapView)
    SetMap();
  else
    SetGame();
  // The frame is drawn through the grading material unless the map is open or grading is off.
  if (Ref::main && Ref::main->Camera)
    Ref::main->Camera->postProcess = (Ref::mapView || !enabled_) ? nullptr : posProcessingMaterial;
}

}  // namespace apsis
