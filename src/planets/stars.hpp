#pragma once
// The star field behind the flight and map views: star sprites at random inside a disc, thinned by
// coherent noise so that they gather in patches, with colours and sizes from curves. Laid out once
// when the scene is built (a field that already has its stars keeps them).
#include <cstdint>
#include <functional>
#include <string>

#include "engine/component.hpp"
#include "engine/curve.hpp"

namespace apsis {

// 2-D gradient noise with values in [0, 1], smooth and repeating every 256 units.
float PerlinNoise(float x, float y);

class stars : public engine::Behaviour {
 public:
  // Candidates drawn for one star before it is given up: where the noise is above 0.8 everywhere
  // nothing is ever accepted.
  static constexpr int kMaxPlacementTries = 64;

  int starCount = 0;
  engine::Curve sizeCurve;
  std::string starTexture = "Star";
  float area = 1;
  float perlinSize = 1;
  engine::Gradient gradient;
  float size = 1;
  int seed = 1;
  // Above 0: the field stays this far in front of the main camera, turned with it and in a layer it
  // draws, so the sky keeps its stars wherever the flight view goes.
  float cameraDepth = 0;
  // The coherent noise the stars are thinned by.
  std::function<float(float, float)> noise = PerlinNoise;

  // Rebuilds the field: the old stars go, starCount new ones (fewer where the noise refuses them).
  void CreateStars();

  void Awake() override;
  void LateUpdate() override;
};

// Does nothing: the field is made by stars::CreateStars.
struct StarGenerator {
  static void CreateStars() {}
};

}  // namespace apsis
