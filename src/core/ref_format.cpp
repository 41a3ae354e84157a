#include <cmath>
#include <string>

#include "core/ref.hpp"

namespace apsis {

int Ref::GetFigure(double value) {
  int figure = 0;
  // The finite check ends the count for an infinite value (1e308 is the last power of ten).
  for (double power = 1; std::isfinite(power) && power <= value; power *= 10) ++figure;
  return figure;
}

std::string Ref::GetTimeString(double time) {
  // Clamped so the integer conversions below stay defined for any input; NaN counts as 0.
  constexpr double kLimit = 9.0e15;
  if (!(time == time)) time = 0;
  time = std::fmax(-kLimit, std::fmin(kLimit, time));
  const long long days = static_cast<long long>(time / 86400);
  const long long hours = static_cast<long long>(time / 3600) % 24;
  const long long minutes = static_cast<long long>(time / 60) % 60;
  const long long seconds = static_cast<long long>(time) % 60;

  std::string text;
  if (days >= 1) {
    text += std::to_string(days) + "d ";
    if (hours <= 9) text += "0";
  }
  if (days >= 1 || hours > 0) {
    text += std::to_string(hours) + "h ";
    if (minutes <= 9) text += "0";
  }
  if (days >= 1 || hours > 0 || minutes > 0) {
    text += std::to_string(minutes) + "m ";
    if (seconds <= 9) text += "0";
  }
  text += std::to_string(seconds) + "s";
  return text;
}

}  // namespace apsis
