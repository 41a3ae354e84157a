/*
 * Shows the controller's vessels to the map through View objects, which hold just a pointer and
 * ask the live vessel on each call. Of makes a view on first use and keeps it in views_, so a
 * vessel keeps the same MapVessel pointer and the map can compare and hold it as selection or
 * target. Refresh removes the views of vessels that have left the controller's list, and Map calls
 * it before drawing.
 */
#include "map/flight_map_source.hpp"

#include <algorithm>

#include "core/ref.hpp"
#include "flight/controller.hpp"
#include "flight/vessel.hpp"
#include "planets/asset_loader.hpp"

namespace apsis {

class FlightMapSource::View : public MapVessel {
 public:
  explicit View(Vessel* vessel) : vessel_(vessel) {}
  Planet* Body() const override { return vessel_->GetVesselPlanet(); }
  Double3 Position() const override { return vessel_->GetGlobalPosition(); }
  Double3 Velocity() const override { return vessel_->GetGlobalVelocity(); }
  bool RealTime() const override { return vessel_->state == Vessel::State::RealTime; }
  bool OnSurface() const override { return vessel_->OnSurface(); }
  std::vector<Orbit>& Orbits() override { return vessel_->orbits; }
  Vessel* vessel() const { return vessel_; }

 private:
  Vessel* vessel_;
};

FlightMapSource::FlightMapSource(Controller& controller) : controller_(controller) {
  if (AssetLoader::main != nullptr)
    for (Planet* body : AssetLoader::main->planets) bodies_.push_back(body);
}

FlightMapSource::~FlightMapSource() = default;

double FlightMapSource::GlobalTime() const { return controller_.globalTime; }

MapVessel* FlightMapSource::Of(Vessel* vessel) const {
  if (vessel == nullptr) return nullptr;
  // operator[] adds an empty slot for a new vessel, which the next line fills. views_ is mutable
  // so that const callers such as Vessels can get here.
  auto& view = views_[vessel];
  if (!view) view = std::make_unique<View>(vessel);
  return view.get();
}

Vessel* FlightMapSource::VesselOf(MapVessel* vessel) const {
  // The cast is unchecked, so the pointer must be one that Of returned and Refresh has not
  // dropped.
  return vessel != nullptr ? static_cast<View*>(vessel)->vessel() : nullptr;
}

std::vector<MapVessel*> FlightMapSource::Vessels() const {
  std::vector<MapVessel*> live;
  live.reserve(controller_.vessels.size());
  for (Vessel* vessel : controller_.vessels)
    if (vessel != nullptr && vessel->GetVesselPlanet() != nullptr) live.push_back(Of(vessel));
  return live;
}

void FlightMapSource::Refresh() {
  // Compares addresses and does not dereference the key, as the vessel may already be gone.
  std::erase_if(views_, [&](const auto& entry) {
    const auto& list = controller_.vessels;
    return std::find(list.begin(), list.end(), entry.first) == list.end();
  });
}

MapVessel* FlightMapSource::MainVessel() const {
  Vessel* main = Ref::mainVessel.get();
  return main != nullptr && main->GetVesselPlanet() != nullptr ? Of(main) : nullptr;
}

Planet* FlightMapSource::StartBody() const {
  return AssetLoader::main != nullptr ? AssetLoader::main->planets.Find(controller_.startAdress) : nullptr;
}

void FlightMapSource::SwitchTo(MapVessel* vessel) {
  if (Vessel* v = VesselOf(vessel)) controller_.SwitchVessel(v);
}

void FlightMapSource::Destroy(MapVessel* vessel) {
  if (Vessel* v = VesselOf(vessel)) v->DestroyVessel();
}

}  // namespace apsis
