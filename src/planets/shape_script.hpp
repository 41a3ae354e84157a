#pragma once
// The little language of terrain scripts: statements such as
//   OUTPUT = AddHeightMap("Rolling Hills", 12, 400)
// combine named height curves with arithmetic over a run of sample positions.

#include <string>
#include <string_view>
#include <vector>

#include "planets/height_map.hpp"

namespace apsis {

class ShapeScript {
 public:
  static constexpr std::string_view Apply_Curve = "ApplyCurve";
  static constexpr std::string_view Add = "Add";
  static constexpr std::string_view Multiply = "Multiply";
  static constexpr std::string_view Add_Height_Map = "AddHeightMap";
  static constexpr std::string_view ClampMinMax = "ClampMinMax";

  // A statement that was abandoned: its 1-based number, its text and why.
  struct Error {
    int statement = 0;
    std::string text;
    std::string message;
  };

  // Runs the script for positions start + i * delta (turns), i < pointCount, and returns what
  // OUTPUT holds at the end. A failing statement is skipped; the rest still run. Errors are
  // collected when asked for (the game itself stays silent: scripts run for every chunk).
  static std::vector<float> GetTerrainSamples(double start, double delta, int pointCount,
                                              const std::vector<std::string>& terrainFormula,
                                              const HeightMaps& heightmaps, std::vector<Error>* errors = nullptr);
};

// Number texts as scripts write them: optionally signed decimals with "." as the point.
bool IsScriptNumber(std::string_view text, float* value = nullptr);

}  // namespace apsis
