#pragma once
// The throttle of a vessel: a switch and the slider position. A throttle is never changed in place:
// setting a new one replaces the shared object, so vessels split from one another keep sharing
// theirs until either sets its own.
#include <cmath>
#include <memory>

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
};

}  // namespace apsis
