// The registered fields and operations of the staging, landing and docking modules.
#include "engine/registry.hpp"
#include "flight/modules/docking_port_module.hpp"
#include "flight/modules/flow_module.hpp"
#include "flight/modules/landing_leg_module.hpp"
#include "flight/modules/move_module.hpp"
#include "flight/modules/parachute_module.hpp"
#include "flight/modules/separator_module.hpp"
#include "flight/modules/split_module.hpp"
#include "flight/modules/wheel_module.hpp"
#include "flight/part.hpp"
#include "flight/staging_types.hpp"

namespace apsis {

// Binds string names to C++ members for seven types, one chained Register call per type. Each
// string is a literal of its own beside the member pointer, so renaming a member leaves the
// registered name alone, while editing a string changes what a lookup by name has to ask for. Here
// each string matches its member's spelling, RelaseParachute included.
void RegisterStagingTypes(engine::Registry& registry) {
  // Data members go through Field and methods through Op on the same chain. A member left out of
  // the chain is not registered here, so a new one needs its own line.
  registry.Register<SeparatorModule>("SeparatorModule")
      .Field("separated", &SeparatorModule::separated)
      .Field("separationForce", &SeparatorModule::separationForce)
      .Field("showParametersDescription", &SeparatorModule::showParametersDescription)
      .Field("onSeparate", &SeparatorModule::onSeparate)
      .Op("SetSeparated", &SeparatorModule::SetSeparated)
      .Op("SeparateSurface", &SeparatorModule::SeparateSurface)
      .Op("ApplyForce", &SeparatorModule::ApplyForce);

  registry.Register<SplitModule>("SplitModule")
      .Field("fairing", &SplitModule::fairing)
      .Field("triggerPartsAfterSeparation", &SplitModule::triggerPartsAfterSeparation)
      .Field("pieceIndex", &SplitModule::pieceIndex)
      .Field("pieces", &SplitModule::pieces)
      .Op("Split", &SplitModule::Split);

  // LandingLegModule also registers a moveModule; the two are separate bindings, so a change to
  // one does not carry over.
  registry.Register<ParachuteModule>("ParachuteModule")
      .Field("maxDeployVelocity", &ParachuteModule::maxDeployVelocity)
      .Field("minDeployHeight", &ParachuteModule::minDeployHeight)
      .Field("drag", &ParachuteModule::drag)
      .Field("dragCurve", &ParachuteModule::dragCurve)
      .Field("moveModule", &ParachuteModule::moveModule)
      .Field("parachute", &ParachuteModule::parachute)
      .Op("UpdateDeploymentPercent", &ParachuteModule::UpdateDeploymentPercent)
      .Op("RelaseParachute", &ParachuteModule::RelaseParachute);

  registry.Register<LandingLegModule>("LandingLegModule")
      .Field("moveModule", &LandingLegModule::moveModule)
      .Field("onTimeWarpWarningOpen", &LandingLegModule::onTimeWarpWarningOpen)
      .Field("onTimeWarpWarningClose", &LandingLegModule::onTimeWarpWarningClose)
      .Field("closed", &LandingLegModule::closed)
      .Field("open", &LandingLegModule::open);

  registry.Register<WheelModule>("WheelModule")
      .Field("wheel", &WheelModule::wheel)
      .Field("on", &WheelModule::on)
      .Field("resourceSources", &WheelModule::resourceSources)
      .Field("throttle", &WheelModule::throttle)
      .Op("OnSourceStateChange", &WheelModule::OnSourceStateChange);

  // Wheel needs a chain of its own because the one above binds members of WheelModule alone.
  // WheelModule::wheel and Wheel::wheelModule are bound separately, and nothing here sets one from
  // the other.
  registry.Register<Wheel>("Wheel")
      .Field("power", &Wheel::power)
      .Field("traction", &Wheel::traction)
      .Field("maxAngularVelocity", &Wheel::maxAngularVelocity)
      .Field("wheelSize", &Wheel::wheelSize)
      .Field("wheelModule", &Wheel::wheelModule)
      .Field("spin", &Wheel::spin);

  // Binding neither reads nor checks a value: no relation between pullDistance and dockDistance,
  // for example, is established here.
  registry.Register<DockingPortModule>("DockingPortModule")
      .Field("pullDistance", &DockingPortModule::pullDistance)
      .Field("pullForce", &DockingPortModule::pullForce)
      .Field("dockDistance", &DockingPortModule::dockDistance)
      .Field("dockingSurface", &DockingPortModule::dockingSurface)
      .Field("light", &DockingPortModule::light)
      .Op("Enable", &DockingPortModule::Enable)
      .Op("EnableOther", &DockingPortModule::EnableOther);
}

}  // namespace apsis
