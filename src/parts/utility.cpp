/*
 * Stateless helpers: range and segment tests, a pixel-to-camera conversion, decoding of
 * description text and the building of interaction keys. The triangle tests build on the segment
 * ones: Intersect looks for meeting edges with LineLineIntersect, then falls back on
 * InsideTriangle, which can also measure the distance to the sides through DistanceSqrtToLine.
 * Nothing is kept between calls, so they may run in any order.
 */
#include "parts/utility.hpp"

#include <algorithm>
#include <cmath>

#include "parts/orientation.hpp"
#include "parts/part_data.hpp"

namespace apsis {

const char* Utility::LocationName(Location location) {
  switch (location) {
    case Location::game: return "game";
    case Location::build: return "build";
    case Location::pick: return "pick";
    case Location::held: return "held";
  }
  // Reached when the value matches no enumerator, such as an integer outside 0 to 3 cast to
  // Location.
  return "game";
}

bool Utility::IsInsideRange(float value, float a, float b, bool canBeInsideEdge) {
  float lo = std::min(a, b), hi = std::max(a, b);
  return canBeInsideEdge ? lo <= value && value <= hi : lo < value && value < hi;
}

bool Utility::IsInsideRange(double value, double a, double b) {
  return std::min(a, b) <= value && value <= std::max(a, b);
}

float Utility::Overlap(float a1, float a2, float b1, float b2) {
  // The smaller upper end minus the larger lower end: 0..3 and 5..2 give min(3, 5) - max(0, 2) =
  // 1, while 0..1 and 3..4 give 1 - 3 = -2.
  return std::min(std::max(a1, a2), std::max(b1, b2)) - std::max(std::min(a1, a2), std::min(b1, b2));
}

float Utility::OverlapAmount(float a1, float a2, float b1, float b2) { return Overlap(a1, a2, b1, b2); }

float Utility::RoundToHalf(float a) { return std::nearbyint(2 * a) / 2; }  // default rounding: ties to even

Vector2 Utility::RoundToHalf(Vector2 a) { return {RoundToHalf(a.x), RoundToHalf(a.y)}; }

Vector2 Utility::RotateZ(Vector2 a, float b) {
  float c = std::cos(b), s = std::sin(b);
  return {a.x * c - a.y * s, a.y * c + a.x * s};
}

float Utility::DistanceSqrtToLine(Vector2 point, Vector2 p1, Vector2 p2) {
  Vector2 d = p2 - p1;
  float len2 = d.SqrLength();
  // The projection of the point as a fraction of the segment. When p1 equals p2 it is 0, which
  // avoids 0 / 0 and yields the distance to p1.
  float t = len2 > 0 ? ((point.x - p1.x) * d.x + (point.y - p1.y) * d.y) / len2 : 0;
  t = std::clamp(t, 0.0f, 1.0f);
  return (point - (p1 + d * t)).SqrLength();
}

bool Utility::LineLineIntersect(Vector2 p1, Vector2 p2, Vector2 p3, Vector2 p4) {
  // Cross product of the two directions, 0 when they are parallel or a segment has no length. For
  // (0,0)-(2,2) and (0,2)-(2,0) it is -8, and ua and ub both become 0.5, the midpoints.
  float den = (p2.x - p1.x) * (p4.y - p3.y) - (p2.y - p1.y) * (p4.x - p3.x);
  if (den == 0) return false;
  float ua = ((p1.y - p3.y) * (p4.x - p3.x) - (p1.x - p3.x) * (p4.y - p3.y)) / den;
  float ub = ((p2.x - p1.x) * (p1.y - p3.y) - (p2.y - p1.y) * (p1.x - p3.x)) / den;
  return ua >= 0 && ua <= 1 && ub >= 0 && ub <= 1;
}

Vector3 Utility::CameraRelativePosition(float fieldOfView, Vector3 posPixel, int screenWidth, int screenHeight) {
  float h = static_cast<float>(screenHeight);
  if (h <= 0) return {0, 0, posPixel.z};
  // Both axes are divided by the height, so a pixel counts the same across and down; y runs from
  // about -0.5 to 0.5.
  float vx = (posPixel.x - static_cast<float>(screenWidth / 2)) / h;
  float vy = (posPixel.y - static_cast<float>(screenHeight / 2)) / h;
  float f = fieldOfView * 0.017453292f;
  // Equals 2 * tan(f / 2), the height of the view at depth 1: 90 degrees give 1 / 0.5 = 2. At 180
  // degrees the divisor reaches 0.
  float k = std::sin(f) / ((std::cos(f) + 1) * 0.5f);
  float z = posPixel.z;
  return {z * vx * k, z * vy * k, z};
}

std::string Utility::SplitLines(std::string_view textToSplit) {
  std::string out;
  out.reserve(textToSplit.size() + 8);
  for (char c : textToSplit) {
    // Decoding in one pass keeps a "/" made from "&" from turning into a break: "a/b&c" gives "a",
    // CR LF, "b/c".
    if (c == '/') out += "\r\n";
    else if (c == '&') out += '/';
    else out += c;
  }
  return out;
}

int Utility::GetLinesCount(std::string_view descriptionRaw) {
  return static_cast<int>(std::count(descriptionRaw.begin(), descriptionRaw.end(), '/'));
}

std::vector<std::string> Utility::GetKeys(const PartData& partData, Location location, const Orientation& orientation,
                                          const std::vector<bool>& surfaces, const std::vector<bool>& switches) {
  std::vector<std::string> keys;
  for (size_t i = 0; i < partData.attachmentSurfaces.size(); ++i) {
    const std::string& n = partData.attachmentSurfaces[i].switchName;
    // A flag list shorter than the part's list counts as off for the rest. Equal switch names are
    // not merged.
    if (!n.empty() && i < surfaces.size() && surfaces[i]) keys.push_back(n);
  }
  for (size_t i = 0; i < partData.switchPoints.size(); ++i) {
    const std::string& n = partData.switchPoints[i].switchName;
    if (!n.empty() && i < switches.size() && switches[i]) keys.push_back(n);
  }
  keys.emplace_back(LocationName(location));
  if (orientation.x < 0) keys.emplace_back("x");
  if (orientation.y < 0) keys.emplace_back("y");
  return keys;
}

bool Triangulator::InsideTriangle(Vector2 P, Vector2 A, Vector2 B, Vector2 C, float edge) {
  // Barycentric weights along (second corner - O) and (C - O); O is A unless A and C share a height.
  Vector2 O = A, S = B;
  // w2 below divides by C.y - O.y, so the corner that shares C's height cannot serve as O.
  if (A.y == C.y) {
    O = B;
    S = A;
  }
  float denom = (S.y - O.y) * (C.x - O.x) - (S.x - O.x) * (C.y - O.y);
  float w1 = (O.x * (C.y - O.y) + (P.y - O.y) * (C.x - O.x) - P.x * (C.y - O.y)) / denom;
  // The second test fails when the three corners share one height, where denom is 0 as well.
  if (w1 >= 0 && C.y != O.y) {
    float w2 = (P.y - O.y - w1 * (S.y - O.y)) / (C.y - O.y);
    if (w2 >= 0 && w1 + w2 <= 1) return true;
  }
  if (edge != 0) {
    float e2 = edge * edge;
    return Utility::DistanceSqrtToLine(P, A, B) < e2 || Utility::DistanceSqrtToLine(P, B, C) < e2 ||
           Utility::DistanceSqrtToLine(P, C, A) < e2;
  }
  return false;
}

bool Triangulator::Intersect(Vector2 a1, Vector2 a2, Vector2 a3, Vector2 b1, Vector2 b2, Vector2 b3) {
  const Vector2 a[3] = {a1, a2, a3}, b[3] = {b1, b2, b3};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      if (Utility::LineLineIntersect(a[i], a[(i + 1) % 3], b[j], b[(j + 1) % 3])) return true;
  // With no edges meeting, the triangles are either apart or one lies wholly within the other, so
  // one corner of each is enough to tell.
  return InsideTriangle(a1, b1, b2, b3, 0) || InsideTriangle(b1, a1, a2, a3, 0);
}

}  // namespace apsis
