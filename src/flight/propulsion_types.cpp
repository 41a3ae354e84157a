// The resource, flow, engine, RCS and reaction-wheel modules in the type table, and the vessel's
// resource group maker.
#include "engine/audio/audio_source.hpp"
#include "engine/json.hpp"
#include "engine/layers.hpp"
#include "engine/log.hpp"
#include "engine/registry.hpp"
#include "flight/modules/engine_module.hpp"
#include "flight/modules/flame_randomizer.hpp"
#include "flight/modules/flow_module.hpp"
#include "flight/modules/move_module.hpp"
#include "flight/modules/rcs_module.hpp"
#include "flight/modules/resource_module.hpp"
#include "flight/modules/torque_module.hpp"
#include "flight/propulsion_types.hpp"
#include "flight/resources/resource_group.hpp"

namespace apsis {

namespace {
using engine::FieldKind;
using engine::Json;
using engine::RefResolver;

// A number outside the kinds leaves the module out of the vessel's lists (reading the name tables
// with it would go past their end).
template <typename M>
void ReadResourceType(M& module, const Json& j) {
  // Anything but an integer (a string, 1.5, null) returns here and leaves both the type and the
  // unknownType mark as they were.
  if (!j.is_number_integer()) return;
  const long long value = j.get<long long>();
  // The second test catches wide numbers that narrowing would fold into the valid range:
  // 4294967297 becomes 1 as an int and passes IsType, but differs from the value read. Plain
  // misfits such as -1 or 3 already fail IsType.
  if (Resource::IsType(static_cast<int>(value)) && value == static_cast<int>(value)) {
    module.resourceType = static_cast<Resource::Type>(value);
    // Cleared explicitly, so a good number read after a bad one brings the module back.
    module.unknownType = false;
  } else {
    engine::LogError("{} names resource type {}, which does not exist; the module is left out", module.typeName(),
                     value);
    // resourceType keeps its earlier value, which by itself looks valid; this mark is the only
    // sign that the number was refused.
    module.unknownType = true;
  }
}

// Layer names, or a number that is the mask itself.
void ReadLayerMask(unsigned& mask, const Json& j) {
  // A negative number or any other kind of value matches neither branch, and the mask keeps what
  // it had.
  if (j.is_number_unsigned()) {
    mask = j.get<unsigned>();
  } else if (j.is_array()) {
    // A list replaces the mask rather than adding to it, so an empty list gives a mask of no
    // layers.
    mask = 0;
    // Entries that are not strings are skipped, and a repeated name sets the same bit again
    // without effect.
    for (const Json& name : j)
      if (name.is_string()) mask |= engine::layers::Mask(engine::layers::Register(name.get<std::string>()));
  }
}
}  // namespace

void RegisterPropulsionTypes(engine::Registry& registry) {
  // The type goes through a reader instead of a plain member pointer because reading it must also
  // set unknownType. The template serves tanks and flows alike, so both refuse the same numbers.
  registry.Register<ResourceModule>("ResourceModule")
      .Field("resourceType", FieldKind::Int,
             [](ResourceModule& m, const Json& j, const RefResolver*) { ReadResourceType(m, j); })
      .Field("resourceAmount", &ResourceModule::resourceAmount)
      .Field("resourceSpace", &ResourceModule::resourceSpace)
      .Field("showParametersDescription", &ResourceModule::showParametersDescription);

  registry.Register<FlowModule>("FlowModule")
      .Field("resourceType", FieldKind::Int,
             [](FlowModule& m, const Json& j, const RefResolver*) { ReadResourceType(m, j); })
      .Enum("flowType", &FlowModule::flowType, 2)
      .Field("flowPerSecond", &FlowModule::flowPerSecond)
      .Field("maxFlow", &FlowModule::maxFlow)
      .Field("global", &FlowModule::global)
      .Field("onStateChange", &FlowModule::onStateChange)
      .Field("showParametersDescription", &FlowModule::showParametersDescription)
      .Op("VoidStart", &FlowModule::VoidStart)
      .Op("OnFlowChange", &FlowModule::OnFlowChange)
      .Op("FlowPerSecond", &FlowModule::FlowPerSecond);

  // particleCollisionMask needs its own reader because it accepts two shapes, a list of names or a
  // ready mask; the other fields bind straight to their members.
  registry.Register<EngineModule>("EngineModule")
      .Field("engineOn", &EngineModule::engineOn)
      .Field("thrust", &EngineModule::thrust)
      .Field("resourceSources", &EngineModule::resourceSources)
      .Field("consumption", &EngineModule::consumption)
      .Field("nozzleMove", &EngineModule::nozzleMove)
      .Field("throttle", &EngineModule::throttle)
      .Field("audioSource", &EngineModule::audioSource)
      .Field("deflectedParticleHolder", &EngineModule::deflectedParticleHolder)
      .Field("flameLenght", &EngineModule::flameLenght)
      .Field("particleCollisionMask", FieldKind::Other,
             [](EngineModule& m, const Json& j, const RefResolver*) { ReadLayerMask(m.particleCollisionMask, j); })
      .Field("interstagePath", &EngineModule::interstagePath)
      .Field("showParametersDescription", &EngineModule::showParametersDescription)
      .Op("OnSourceStateChange", &EngineModule::OnSourceStateChange);

  registry.Register<RcsModule>("RcsModule")
      .Field("effect", &RcsModule::effect)
      .Field("torqueAngle", &RcsModule::torqueAngle)
      .Field("directionAngle", &RcsModule::directionAngle)
      .Field("thrust", &RcsModule::thrust)
      .Field("resourceConsuption", &RcsModule::resourceConsuption)
      .Field("showParametersDescription", &RcsModule::showParametersDescription);

  // The cast selects the Torque overload that takes a float; a bare member pointer could not be
  // resolved among overloads.
  registry.Register<TorqueModule>("TorqueModule")
      .Field("torque", &TorqueModule::torque)
      .Field("showParametersDescription", &TorqueModule::showParametersDescription)
      .Op("Torque", static_cast<void (TorqueModule::*)(float)>(&TorqueModule::Torque));

  registry.Register<FlameRandomizer>("FlameRandomizer")
      .Field("min", &FlameRandomizer::min)
      .Field("max", &FlameRandomizer::max);

  // This sets a static hook on PartsManager, not something held by the registry, so it serves
  // every manager and repeating the call only stores the same maker again.
  ResourceGroup::Install();
}

}  // namespace apsis
