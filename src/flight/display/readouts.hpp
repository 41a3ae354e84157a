#pragma once
// The flight display's numbers and placements, free of the scene: heights and distances in metres,
// kilometres or thousands of kilometres, the speed, the velocity arrow at the screen's edge and the
// rows of the fuel gauges.
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/math.hpp"

namespace apsis {

// A distance with its unit: below 10000 in "米" (one decimal below 100), then "千米", from 1e8
// "百万米" (one decimal each). Empty for a value that is not finite; a negative value keeps its sign.
std::string RoundUI(double value);
// The whole speed, and below 100 m/s its tenths ("0" when both are 0).
std::string SpeedText(double speed);
// "高度: " (or "地形高度: ") + height + "\n 速度: " + speed + "米/秒".
std::string HeightAndSpeedText(double speed, double height, bool terrainHeight);

// Where the velocity arrow sits: v scaled to touch the box ±halfExtents (whichever side it reaches
// first), or none when |v| is 2 m/s or less or not finite.
std::optional<engine::Vec2> VelocityMarkerPosition(engine::Vec2 v, engine::Vec2 halfExtents);
// The arrow's turn in degrees: 0 points up.
float VelocityMarkerAngle(engine::Vec2 v);

enum class GaugeKind { Fuel, SolidFuel, Power };
// One shown gauge: which resource group it belongs to and its row height in gauge units.
struct GaugeSlot {
  int group = 0;
  float y = 0;
  GaugeKind kind = GaugeKind::Fuel;
};
// Fuel groups first (in group order), then power groups; solid fuel shows none. Row k sits at
// 0.32 k + 0.08, and the power rows 0.24 higher once they follow a fuel row.
std::vector<GaugeSlot> GaugeSlots(std::span<const GaugeKind> groups);

}  // namespace apsis
