#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace apsis {

// A named height curve: equally spaced samples over one period, read periodically by terrain
// scripts (AddHeightMap) or clamped as a transfer curve (ApplyCurve).
struct HeightMap {
  std::vector<float> points{0.0f, 1.0f};

  // Periodic in a with period 1; meant for a >= 0, but any finite input stays in range.
  float Evaluate(float a) const;
  // Index and fraction from n * a in double precision: terrain positions are doubles, and
  // neighbouring chunks must agree on the height where they meet.
  float Evaluate(double a) const;
  float EvaluateClamped(float a) const;
  float EvaluateClamped(double a) const;

  // {"points": [...]} with at least two finite points; otherwise nullopt and the reason.
  static std::optional<HeightMap> FromJson(std::string_view text, std::string* error = nullptr);
  std::string ToJson() const;

  bool operator==(const HeightMap&) const = default;
};

using HeightMaps = std::map<std::string, HeightMap, std::less<>>;

}  // namespace apsis
