#pragma once
// Small geometric tests and conversions shared by the design code, the flight display and the map,
// the place names of interaction keys, and the line-break convention of description texts.
#include <string>
#include <string_view>
#include <vector>

#include "orbit/double3.hpp"

namespace apsis {

struct PartData;
class Orientation;

namespace Utility {

// Where a part is shown; the value names are also interaction keys.
enum class Location { game = 0, build = 1, pick = 2, held = 3 };
const char* LocationName(Location location);

// A scene setting with three stored variants; Value gives full_value.
template <typename T>
struct Specefier {
  T base_value{};
  T full_value{};
  T pc_value{};
  virtual ~Specefier() = default;
  virtual T Value() const { return full_value; }
};
using Vector2Specifier = Specefier<Vector2>;

bool IsInsideRange(float value, float a, float b, bool canBeInsideEdge);
bool IsInsideRange(double value, double a, double b);
// Length of the common part of [a1,a2] and [b1,b2] (ends in any order); negative by the gap.
float Overlap(float a1, float a2, float b1, float b2);
float OverlapAmount(float a1, float a2, float b1, float b2);
// Nearest multiple of 0.5; exact quarters go to the even half (0.25 -> 0, 0.75 -> 1).
float RoundToHalf(float a);
Vector2 RoundToHalf(Vector2 a);
// Turns a by b radians counter-clockwise.
Vector2 RotateZ(Vector2 a, float b);

// Squared distance from point to the segment p1-p2.
float DistanceSqrtToLine(Vector2 point, Vector2 p1, Vector2 p2);
// Whether segment p1-p2 meets p3-p4, ends included; parallel (also collinear) segments never meet.
bool LineLineIntersect(Vector2 p1, Vector2 p2, Vector2 p3, Vector2 p4);

// A screen pixel (x, y) at depth posPixel.z as a point in the camera's own frame.
Vector3 CameraRelativePosition(float fieldOfView, Vector3 posPixel, int screenWidth, int screenHeight);

// "/" becomes a line break (CR LF) and "&" a literal "/".
std::string SplitLines(std::string_view textToSplit);
// The number of "/" in the raw text.
int GetLinesCount(std::string_view descriptionRaw);

// Interaction keys: switch names of connected surfaces and switched-on points, the place, then "x"
// and "y" for mirrored parts.
std::vector<std::string> GetKeys(const PartData& partData, Location location, const Orientation& orientation,
                                 const std::vector<bool>& surfaces, const std::vector<bool>& switches);

}  // namespace Utility

namespace Triangulator {
// Inside the triangle, or (edge != 0) closer than edge to one of its sides.
bool InsideTriangle(Vector2 point, Vector2 A, Vector2 B, Vector2 C, float edge);
// An edge of one meets an edge of the other, or one's first corner lies inside the other.
bool Intersect(Vector2 a1, Vector2 a2, Vector2 a3, Vector2 b1, Vector2 b2, Vector2 b3);
}  // namespace Triangulator

}  // namespace apsis
