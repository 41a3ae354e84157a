#pragma once
// What the map reads of the flight: the bodies, the vessels, the clock. The flight scene adapts
// its Controller and Vessels to this; tests give fixtures.
#include <string>
#include <vector>

#include "orbit/double3.hpp"
#include "orbit/orbit.hpp"

namespace apsis {

class Planet;

class MapVessel {
 public:
  virtual ~MapVessel() = default;
  virtual Planet* Body() const = 0;
  // Relative to Body(), global (floating origin included).
  virtual Double3 Position() const = 0;
  virtual Double3 Velocity() const = 0;
  // Simulated by physics this frame: its trajectory is computed fresh from its state.
  virtual bool RealTime() const = 0;
  virtual bool OnSurface() const = 0;
  // The vessel's own chain of segments (on rails); may be empty.
  virtual std::vector<Orbit>& Orbits() = 0;
};

class MapSource {
 public:
  virtual ~MapSource() = default;
  virtual double GlobalTime() const = 0;
  virtual const std::vector<Planet*>& Bodies() const = 0;
  virtual std::vector<MapVessel*> Vessels() const = 0;  // live vessels only
  virtual MapVessel* MainVessel() const = 0;
  virtual Planet* StartBody() const = 0;
  // The flight's own actions on a selected vessel.
  virtual void SwitchTo(MapVessel* /*vessel*/) {}
  virtual void Recover(MapVessel* /*vessel*/) {}
  virtual void Destroy(MapVessel* /*vessel*/) {}
};

}  // namespace apsis
