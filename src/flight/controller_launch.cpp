// Launching: the design under ToLaunch becomes vessels on the launch pad.
#include "buildscene/part_grid.hpp"
#include "core/ref.hpp"
#include "engine/log.hpp"
#include "flight/controller.hpp"
#include "flight/create_rocket.hpp"
#include "flight/part.hpp"
#include "flight/vessel.hpp"

namespace apsis {

std::vector<Vessel*> Controller::CreatePartsFromBuild(Double3 launchPadPosition, const PartLookup& lookup) {
  const std::string text = Ref::LoadJsonString(Saving::SaveKey::ToLaunch);
  std::optional<Blueprint> blueprint = Blueprint::FromText(text, "ToLaunch");
  // Leaving here keeps Ref::mainVessel as it was, unlike a design that yields no vessel, which
  // clears it below.
  if (!blueprint) return {};
  PartGrid::PositionForLaunch(blueprint->parts, blueprint->rotation, lookup);
  // The pad is a global position, so the origin is subtracted in double precision before the
  // narrowing to float.
  const Double3 at = launchPadPosition - Ref::positionOffset;
  const Vector3 createPos{static_cast<float>(at.x), static_cast<float>(at.y), 0};
  const std::vector<Part*> parts = CreateRocket::CreateBuildParts(createPos, *blueprint, lookup);
  // Parts already gathered into a vessel are skipped, so there can be fewer vessels than parts.
  std::vector<Vessel*> created = CreateVesselsFromParts(parts, {0, 0}, 0, VesselThrottle::Make(false, 0.65f), {});
  // The second pass of keys sees the switch-adjusted surfaces of the first.
  for (Part* p : parts) p->CreateKeys();
  // Each pass covers all parts before the next starts, so the second CreateKeys follows every
  // UpdateData.
  for (Part* p : parts) p->UpdateData();
  for (Part* p : parts) p->CreateKeys();
  for (Part* p : parts) p->UpdateIcon();
  for (Part* p : parts) p->UpdateDragSurfaces();
  Ref::mainVessel = created.empty() ? engine::Handle<Vessel>() : engine::Handle<Vessel>(created.front());
  return created;
}

}  // namespace apsis
