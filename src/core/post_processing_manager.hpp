#pragma once
// Colour grading of the flight view: the loaded body's grading gradient read at camera distance +
// main vessel height decides hue, saturation, contrast and colour balance of the whole picture and
// the shading strength of the rocket parts; the map view is shown ungraded.
#include <memory>
#include <string>

#include "engine/component.hpp"
#include "engine/handle.hpp"
#include "engine/math.hpp"
#include "planets/planet_data.hpp"

namespace apsis {
namespace engine {
class Material;
class Registry;
}  // namespace engine
class Planet;

class PostProcessingManager : public engine::Behaviour {
 public:
  using Key = PlanetData::ColorGradingGradient::Key;
  static constexpr float kStartIntensity = 1.45f;

  static inline engine::Handle<PostProcessingManager> main;

  // Shader names: the shared material of the parts and the grading pass.
  std::string partShader = "part";
  std::string gradingShader = "color_grading";
  std::shared_ptr<engine::Material> partMaterial;           // "_Intensity": shadow intensity
  std::shared_ptr<engine::Material> posProcessingMaterial;  // "_Hue", "_Saturation", "_Contrast", "_Multiplier"
  Key defaultAmbient;  // for bodies without a gradient of their own
  const Planet* gradedBody = nullptr;  // the body the flight scene shows; set by its controller

  // Shows everything as it is.
  static Key Neutral();
  // (r/L, g/L, b/L, 1) with L the luminance 0.3 r + 0.59 g + 0.11 b, so grading keeps brightness;
  // a black key (L = 0) is neutral rather than infinite.
  static engine::Vec4 Multiplier(const Key& key);
  // The key for a body seen from cameraDistance above a vessel at height: its gradient at the sum,
  // or fallback when it has none.
  static Key GradingFor(const Planet* body, double cameraDistance, double height, const Key& fallback);

  void SetGame();
  void SetMap();
  void SetColorGrading(bool enabled, const Key& colorGrading);
  void ToogleEnabled();
  bool gradingEnabled() const { return enabled_; }

  void Awake() override;
  void Start() override;
  void OnDestroy() override;
  // Flight scene only: ungraded in the map, graded by height elsewhere.
  void LateUpdate() override;

  static void RegisterType(engine::Registry& registry);

 private:
  bool enabled_ = true;
};

}  // namespace apsis
