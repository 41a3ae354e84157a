/*
 * Turns flight values into display text and screen placements without touching any node. The text
 * functions cut surplus decimals instead of rounding them, and HeightAndSpeedText joins their
 * results before translation. The arrow functions take the same velocity, one for the place and
 * one for the turn, while GaugeSlots orders the gauge rows.
 */
#include "flight/display/readouts.hpp"

#include <cmath>

#include "core/localization_manager.hpp"
#include "core/ref.hpp"
#include "engine/number_text.hpp"

namespace apsis {

namespace {
// The shortest text that reads back as the value, never in exponent form.
std::string PlainNumber(double value) { return engine::PlainNumberText(value); }
}  // namespace

std::string RoundUI(double value) {
  if (!std::isfinite(value)) return "";
  if (value < 0) return "-" + RoundUI(-value);
  const char* unit = "米";
  bool decimal = value < 100;
  if (value >= 100000000) {
    value /= 1000000, unit = "百万米", decimal = true;
  } else if (value >= 10000) {
    value /= 1000, unit = "千米", decimal = true;
  }
  // Counts the characters to keep: the whole digits plus two for the point and one decimal. When
  // GetFigure gives 2, 12345 becomes 12.345 and is cut to "12.3千米".
  const size_t digits = static_cast<size_t>(std::max(Ref::GetFigure(value), 1) + (decimal ? 2 : 0));
  std::string text = PlainNumber(value);
  // A whole number such as 50 has no decimal to keep, so it is padded to "50.0".
  if (text.size() < digits) text += text.find('.') == std::string::npos ? ".0" : "0";
  return text.substr(0, digits) + unit;
}

std::string SpeedText(double speed) {
  if (!std::isfinite(speed) || speed < 0) speed = 0;
  const double whole = std::floor(speed);
  std::string text = PlainNumber(whole);
  if (speed < 100) {
    // For 12.37 this is floor(123.7) % 10 = 3, giving "12.3"; 12 gives "12.0". The limit of 100
    // keeps the cast in range.
    const int tenths = static_cast<int>(std::floor(speed * 10)) % 10;
    if (whole != 0 || tenths != 0) text += "." + std::to_string(tenths);
  }
  return text;
}

std::string HeightAndSpeedText(double speed, double height, bool terrainHeight) {
  return Tr(std::string(terrainHeight ? "地形高度: " : "高度: ") + RoundUI(height) + "\n " + "速度: " + SpeedText(speed) +
            "米/秒");
}

std::optional<engine::Vec2> VelocityMarkerPosition(engine::Vec2 v, engine::Vec2 halfExtents) {
  const double sqr = static_cast<double>(v.x) * v.x + static_cast<double>(v.y) * v.y;
  // Written as a negated comparison so that NaN, which fails every comparison, also yields no
  // marker.
  if (!(sqr > 4) || !std::isfinite(sqr)) return std::nullopt;
  // The smaller of the two scales that reach a side; an axis the arrow does not move along never limits.
  float scale = INFINITY;
  // For v = (3, 4) and half extents (100, 50) the scales are 33.3 and 12.5; the smaller puts the
  // arrow at (37.5, 50), on the top side.
  if (v.x != 0) scale = std::min(scale, halfExtents.x / std::fabs(v.x));
  if (v.y != 0) scale = std::min(scale, halfExtents.y / std::fabs(v.y));
  return engine::Vec2{v.x * scale, v.y * scale};
}

// atan2 measures from the x axis, so 90 is taken off: (0, 5) gives 0 and (5, 0) gives -90.
float VelocityMarkerAngle(engine::Vec2 v) { return static_cast<float>(std::atan2(v.y, v.x) * 57.29578 - 90); }

std::vector<GaugeSlot> GaugeSlots(std::span<const GaugeKind> groups) {
  std::vector<GaugeSlot> slots;
  for (int i = 0; i < static_cast<int>(groups.size()); ++i)
    if (groups[i] == GaugeKind::Fuel) slots.push_back({i, 0, GaugeKind::Fuel});
  for (int i = 0; i < static_cast<int>(groups.size()); ++i)
    if (groups[i] == GaugeKind::Power) slots.push_back({i, 0, GaugeKind::Power});
  // The offset grows at most once, as the fuel slots all come first. Two fuel groups and a power
  // group give 0.08, 0.40 and 0.64 + 0.32 = 0.96.
  float a = 0.08f;
  for (size_t k = 0; k < slots.size(); ++k) {
    if (k > 0 && slots[k].kind == GaugeKind::Power && slots[k - 1].kind == GaugeKind::Fuel) a += 0.24f;
    slots[k].y = 0.32f * static_cast<float>(k) + a;
  }
  return slots;
}

}  // namespace apsis
