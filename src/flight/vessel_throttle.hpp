#pragma once
// The throttle of a vessel: a switch and the slider position. A throttle is never changed in place:
// setting a new one replaces the shared object, so vessels split from one another keep sharing
// theirs until either sets its own.
#include <cmath>
#include <memory>
#include <string>

namespace apsis {

struct VesselThrottle {
  bool throttleOn = false;
  float throttle = 0;     // effective setting = throttleRaw^1.6
  float throttleRaw = 0;  // slider position 0..1

  VesselThrottle() = default;
  VesselThrottle(bool on, float raw) : throttleOn(on), throttle(std::pow(raw, 1.6f)), throttleRaw(raw) {}

  static std::shared_ptr<const VesselThrottle> Make(bool on, float raw) {
    return std::make_shared<const VesselThrottle>(on, raw);
  }

  // The effective setting as the throttle display shows it: whole percent above 10, one decimal
  // from 0.1 to 10, "0%" when closed, "0.1%" for anything smaller that is still open.
  std::string PercentText() const {
    const float p = throttle * 100;
    if (p > 10) return std::to_string(static_cast<int>(p)) + "%";
    if (p >= 0.1f) return std::to_string(static_cast<int>(p)) + "." + std::to_string(static_cast<int>(std::fmod(p, 1.0f) * 10)) + "%";
    if (p <= 0) return "0%";
    return "0.1%";
  }
};

}  // namespace apsis
