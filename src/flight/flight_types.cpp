/*
 * Registers the part, its child collider and its value, link, move and control modules with the
 * engine's registry, then calls the registration of the propulsion and staging types and installs
 * the part describer. The registered names are the keys that template JSON uses for fields and
 * operations. Most members are bound by pointer, while the mass and vectors of Part go through
 * small readers of their own.
 */
#include "engine/json.hpp"
#include "engine/registry.hpp"
#include "flight/modules/link_module.hpp"
#include "flight/modules/move_module.hpp"
#include "flight/modules/values_module.hpp"
#include "flight/part.hpp"
#include "flight/part_child_collider.hpp"
#include "flight/propulsion_types.hpp"
#include "flight/staging_types.hpp"

namespace apsis {

namespace {
using engine::FieldKind;
using engine::Json;
using engine::RefResolver;

// Serves vector types that have x and y but are not engine::Vec2. The copy starts from the present
// value, and out is written only after a successful read with finite numbers, so bad input leaves
// the old value standing.
template <typename T>
void ReadVector2(const Json& j, T& out) {
  engine::Vec2 v{out.x, out.y};
  if (engine::field_io::Read(j, v) && std::isfinite(v.x) && std::isfinite(v.y)) out = {v.x, v.y};
}
}  // namespace

void RegisterFlightTypes(engine::Registry& registry) {
  registry.Register<Part>("Part")
      .Field("mass", FieldKind::Float,
             [](Part& p, const Json& j, const RefResolver*) { engine::field_io::Read(j, p.mass); })
      .Field("centerOfMass", FieldKind::Vec3,
             [](Part& p, const Json& j, const RefResolver*) {
               // The same detour through an engine vector as in ReadVector2, here with three
               // components.
               engine::Vec3 v{p.centerOfMass.x, p.centerOfMass.y, p.centerOfMass.z};
               if (engine::field_io::Read(j, v) && std::isfinite(v.x) && std::isfinite(v.y)) p.centerOfMass = {v.x, v.y, v.z};
             })
      .Field("centerOfDrag", FieldKind::Vec2,
             [](Part& p, const Json& j, const RefResolver*) { ReadVector2(j, p.centerOfDrag); })
      .Field("useEvent", &Part::useEvent)
      .Field("onPartUsed", &Part::onPartUsed)
      .Op("SetMass", &Part::SetMass)
      .Op("UsePart", &Part::UsePart);

  registry.Register<PartChildCollider>("PartChildCollider")
      .Field("breakVelocity", &PartChildCollider::breakVelocity)
      .Field("part", &PartChildCollider::part);

  // The template checks in flight_validation.cpp look up "values", "links" and "Recalculate" as
  // plain strings. A rename here has to be repeated there, or the checks pass over the table
  // without a word.
  registry.Register<ValuesModule>("ValuesModule")
      .Field("values", &ValuesModule::values)
      .Field("links", &ValuesModule::links)
      .Op("Recalculate", &ValuesModule::Recalculate);

  // "Out", "modifiers", "types" and "Calculate" are likewise spelled out in those checks.
  registry.Register<LinkModule>("LinkModule")
      .Field("In", &LinkModule::In)
      .Field("modifiers", &LinkModule::modifiers)
      .Enum("types", &LinkModule::types, 2)
      .Field("Out", &LinkModule::Out)
      .Op("Calculate", &LinkModule::Calculate);

  // A value entry can call only operations that take a float, and the checks read that argument
  // kind from this registration.
  registry.Register<MoveModule>("MoveModule")
      .Field("pourpose", &MoveModule::pourpose)
      .Field("time", &MoveModule::time)
      .Field("targetTime", &MoveModule::targetTime)
      .Field("animationTime", &MoveModule::animationTime)
      .Field("animationElements", &MoveModule::animationElements)
      .Op("SetTargetTime", &MoveModule::SetTargetTime)
      .Op("AddToTargetTime", &MoveModule::AddToTargetTime)
      .Op("AddToTargetTimeClamped", &MoveModule::AddToTargetTimeClamped)
      .Op("SetTime", &MoveModule::SetTime)
      .Op("TargetTime", &MoveModule::TargetTime);

  // Registered by name alone, with no fields or operations of its own here.
  registry.Register<ControlModule>("ControlModule");
  RegisterPropulsionTypes(registry);
  RegisterStagingTypes(registry);
  InstallPartDescriber();
}

}  // namespace apsis
