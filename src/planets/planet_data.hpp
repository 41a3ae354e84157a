#pragma once
// A celestial body's definition as stored in its planet file: sections marked "●NAME●", each
// followed by one JSON object. Players edit these files, so the layout is fixed.

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "orbit/double3.hpp"
#include "planets/height_map.hpp"
#include "planets/terrain_points.hpp"

namespace apsis {
namespace engine {
class JsonRead;
}

class Planet;

// Malformed section text: the message names the section and what is wrong.
class PlanetDataError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct SerializableColor {
  float r = 0.5f, g = 0.5f, b = 0.5f;

  SerializableColor() = default;
  SerializableColor(float R, float G, float B) : r(R), g(G), b(B) {}
  explicit SerializableColor(Color c) : r(c.r), g(c.g), b(c.b) {}
  Color GetColor() const { return {r, g, b, 1}; }
  bool operator==(const SerializableColor&) const = default;
};

struct MyVector2 {
  float x = -1, y = -1;
  Vector2 ToVector2() const { return {x, y}; }
  bool operator==(const MyVector2&) const = default;
};

struct PlanetData {
  struct BasicModule {
    std::string name;
    double radius = -1;
    double gravity = -1;
    double timewarpHeight = -1;
    SerializableColor mapColor;
    int mapResolution = 0;
    double hideNameMultiplier = 0;
    bool operator==(const BasicModule&) const = default;
  };

  struct AtmosphereModule {
    struct Physics {
      double height = -1;
      double density = -1;
      double curve = -1;
      bool operator==(const Physics&) const = default;
    };
    struct Gradient {
      int positionZ = -1;
      double gradientHeight = -1;
      std::string gradientTexture = "None";
      bool operator==(const Gradient&) const = default;
    };
    struct Clouds {
      std::string cloudTexture = "None";
      int startHeight = -1;
      int height = -1;
      float repeatX = 0;
      float alpha = 0;
      float cloudVelocity = 0;
      bool operator==(const Clouds&) const = default;
    };
    // Terrain fog colour by viewing distance; keys in increasing distance.
    struct SerializableGradient {
      struct Key {
        float r = -1, g = -1, b = -1, a = -1, distance = -1;
        Color GetColor() const { return {r, g, b, a}; }
        bool operator==(const Key&) const = default;
      };
      std::vector<Key> keys;
      Color Evaluate(float distance) const;
      bool operator==(const SerializableGradient&) const = default;
    };

    Physics PHYSICS;
    Gradient GRADIENT;
    Clouds CLOUDS;
    SerializableGradient FOG;
    bool operator==(const AtmosphereModule&) const = default;
  };

  // Carried with the file; nothing else reads it.
  struct FrontLayer {
    std::string frontLayerTexture;
    float cutout = 0;
    int extraRadius = 0;
    int transitionStart = 0;
    int transitionDistance = 0;
    bool operator==(const FrontLayer&) const = default;
  };

  struct TerrainModule {
    struct TerrainTexture {
      std::string planetTexture = "None";
      float planetTextureCutout = -1;
      std::string surfaceTextureA = "None";
      MyVector2 surfaceTextureSizeA;
      std::string surfaceTextureB = "None";
      MyVector2 surfaceTextureSizeB;
      std::string terrainTexture = "None";
      MyVector2 terrainTextureSize;
      float surfaceLayerSize = -1;
      float minFade = -1;
      float maxFade = -1;
      float shadowIntensity = -1;
      float shadowHeight = -1;
      bool operator==(const TerrainTexture&) const = default;
    };
    struct DetailLevel {
      double loadDistance = 0;
      float verticeSize = 0;
      bool operator==(const DetailLevel&) const = default;
    };

    TerrainTexture TERRAIN_TEXTURE_DATA;
    std::vector<std::string> terrainFromula;  // the key is spelled so in every planet file
    std::vector<std::string> textureFormula;
    std::vector<DetailLevel> DETAIL_LEVELS;   // coarsest first

    // Terrain height (metres above the radius) at `angle` degrees; 0 for a body without terrain.
    static double GetTerrainSampleAtAngle(double angle, const Planet& planet);
    // Largest of 1000 equally spaced samples of the height script.
    double GetMaxTerrainHeight(const HeightMaps& heightmaps) const;
    // The points of one terrain chunk: the body's centre, then pointCountRequest surface points
    // from `from` (turns) in steps of deltaAngle (radians), relative to a kilometre-snapped
    // origin when `offset`.
    TerrainPoints GetTerrainPoints(double from, double deltaAngle, int pointCountRequest, double LOD,
                                   bool offset, const Planet& planet) const;

    bool operator==(const TerrainModule&) const = default;
  };

  struct OrbitModule {
    std::string parent;
    double orbitHeight = 0;
    double multiplierSOI = 1;
    int orbitLineResolution = 200;
    bool operator==(const OrbitModule&) const = default;
  };

  // Colour grading of the flight view by the main vessel's height; keys in increasing height.
  struct ColorGradingGradient {
    struct Key {
      float height = 0;
      float shadowIntensity = 1.65f;
      float hueShift = 0;
      float saturation = 1;
      float contrast = 1.1f;
      float red = 1, green = 1, blue = 1;
      static Key Default() { return {}; }
      static Key Lerp(const Key& a, const Key& b, float time);
      bool operator==(const Key&) const = default;
    };
    std::vector<Key> keys;
    // With no keys (a file may hold an empty list) the reset values.
    Key Evaluate(float height) const;
    bool operator==(const ColorGradingGradient&) const = default;
  };

  BasicModule BASE_DATA;
  bool hasAtmosphere = false;
  AtmosphereModule ATMOSPHERE_DATA;
  bool hasTerrain = false;
  TerrainModule TERRAIN_DATA;
  bool hasFrontLayer = false;
  FrontLayer FRONT_LAYER;
  bool hasPostProcessing = false;
  ColorGradingGradient POST_PROCESSING;
  bool hasOrbitData = false;
  OrbitModule ORBIT_DATA;

  // Reads a whole planet file; sections may come in any order. Throws PlanetDataError on a
  // section that is not a JSON object, or a marker with nothing after it.
  static PlanetData FromJson(std::string_view jsonData);
  // The same, with every member that was of the wrong kind or did not fit (and kept its default)
  // in report, named by section and member ("ATMOSPHERE_DATA.CLOUDS.alpha").
  static PlanetData FromJson(std::string_view jsonData, engine::JsonRead& report);
  // The canonical layout: BASE_DATA, then the present sections in a fixed order.
  std::string ToJson() const;

  bool operator==(const PlanetData&) const = default;
};

}  // namespace apsis
