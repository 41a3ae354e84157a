#pragma once
// A consumer or producer of one resource. At every formation it finds its source groups: the groups of
// its kind over the whole vessel (power, or `global`), else its own part's tank and the tanks its
// part's flowing joints reach. While enabled it takes (or adds) flowPerSecond each physics step, spread
// over the sources that still have content (or room), and reports its state so that its owner (an
// engine) can stop when the supply fails.
#include <string>
#include <vector>

#include "engine/handle.hpp"
#include "engine/registry.hpp"
#include "flight/module.hpp"
#include "flight/vessel_modules.hpp"

namespace apsis {

class ResourceGroup;

class FlowModule : public Module, public FlowKind {
 public:
  enum class FlowType { Negative = 0, Positive = 1 };
  enum class State { NoSource = 0, NoResource = 1, NoSpace = 2, Flowing = 3, NoFlow = 4 };

  Resource::Type resourceType = Resource::Type::Fuel;
  FlowType flowType = FlowType::Negative;
  FloatValueHolder flowPerSecond;
  FloatValueHolder maxFlow;
  bool global = false;
  State state = State::NoSource;
  std::vector<ResourceGroup*> sources;
  std::vector<ResourceGroup*> withResource;
  std::vector<ResourceGroup*> withSpace;
  engine::ConfiguredEvent onStateChange;
  bool showParametersDescription = true;
  bool unknownType = false;  // see ResourceModule::unknownType

  bool IsSorted() const override { return !unknownType; }
  std::vector<std::string> DescriptionVariables() const override;

  void GetSource() override;
  // Adds a source group once, however many joints reach it.
  void AddSource(ResourceGroup* group);
  void UpdateState();
  // Whether the flow moves resources this step.
  bool flowing() const { return enabled_; }

  // Bindable listeners; the argument is not used.
  void VoidStart() { UpdateState(); }
  void OnFlowChange(float) {
    GetSource();
  }
  void FlowPerSecond(float) { UpdateState(); }

  // One physics step of dt seconds: consumers take (not in infinite-fuel mode), producers add.
  void FlowStep(double dt);
  void FixedUpdate() override;

  // A group whose content came back (a take from a full group, an addition to an empty one).
  void RegainSpace(ResourceGroup* group);
  void RegainResource(ResourceGroup* group);
  // The group is destroyed: it leaves every list of this flow.
  void ForgetSource(ResourceGroup* group);

  // Every flow passes unless it has no source, or (checking on) its sources ran dry.
  static bool ConfirmSources(const std::vector<engine::Handle<FlowModule>>& resourceSources, bool showMsg);

 private:
  bool enabled_ = false;
};

}  // namespace apsis
