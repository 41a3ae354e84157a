#pragma once
// The flight scene as the map sees it: the loaded bodies, the controller's vessels and clock.
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "map/map_source.hpp"

namespace apsis {

class Controller;
class Vessel;

class FlightMapSource : public MapSource {
 public:
  explicit FlightMapSource(Controller& controller);
  ~FlightMapSource() override;

  double GlobalTime() const override;
  const std::vector<Planet*>& Bodies() const override { return bodies_; }
  std::vector<MapVessel*> Vessels() const override;
  MapVessel* MainVessel() const override;
  Planet* StartBody() const override;
  void SwitchTo(MapVessel* vessel) override;
  void Destroy(MapVessel* vessel) override;
  // Opens the flight's recovery menu for the map's selection.
  void Recover(MapVessel* /*vessel*/) override {
    if (recover) recover();
  }
  std::function<void()> recover;

  // The map's view of a vessel (made on first use, dropped when the vessel is gone).
  MapVessel* Of(Vessel* vessel) const;
  Vessel* VesselOf(MapVessel* vessel) const;
  // Drops the views of vessels that are gone; once a frame.
  void Refresh();

 private:
  class View;
  Controller& controller_;
  std::vector<Planet*> bodies_;
  mutable std::unordered_map<Vessel*, std::unique_ptr<View>> views_;
};

}  // namespace apsis
