/*
 * Moves a resource into or out of the resource groups a part can reach. GetSource rebuilds the
 * list of groups and registers the module with each; withResource and withSpace hold those that
 * can still give or take. UpdateState turns these lists into a state, decides whether FlowStep
 * does anything and calls the listeners. Groups that run out during FlowStep leave their list and
 * come back through RegainResource or RegainSpace.
 */
#include "flight/modules/flow_module.hpp"

#include <algorithm>

#include "core/menu_manager.hpp"
#include "core/ref.hpp"
#include "engine/engine.hpp"
#include "flight/modules/resource_module.hpp"
#include "flight/part.hpp"
#include "flight/parts_manager.hpp"
#include "flight/resources/resource_group.hpp"
#include "flight/vessel.hpp"

namespace apsis {

namespace {
bool Contains(const std::vector<ResourceGroup*>& list, const ResourceGroup* g) {
  return std::find(list.begin(), list.end(), g) != list.end();
}
void Remove(std::vector<ResourceGroup*>& list, const ResourceGroup* g) {
  list.erase(std::remove(list.begin(), list.end(), g), list.end());
}
}  // namespace

std::vector<std::string> FlowModule::DescriptionVariables() const {
  if (!showParametersDescription || unknownType) return {};
  return {Resource::GetResourceName(resourceType) +
          (flowType == FlowType::Positive ? " generation: " : " consumption: ") +
          EncodeFloat(2 * maxFlow.ValueOrLocal()) + Resource::GetResourceUnit(resourceType)};
}

void FlowModule::GetSource() {
  // This module's handles are removed from the old groups first; otherwise a group that is found
  // again would list it twice.
  for (ResourceGroup* g : sources) {
    auto& flows = g->flowModules;
    flows.erase(std::remove_if(flows.begin(), flows.end(), [this](const auto& f) { return f.get() == this; }),
                flows.end());
  }
  sources.clear();
  withResource.clear();
  withSpace.clear();
  Vessel* vessel = part ? part->vessel.get() : nullptr;
  PartsManager* manager = vessel ? vessel->partsManager.get() : nullptr;
  if (manager && (global || Resource::GrupsGlobally(resourceType))) {
    for (ResourceGroupKind* kind : manager->resourceGrups)
      if (auto* g = dynamic_cast<ResourceGroup*>(kind); g && g->resourceType == resourceType) AddSource(g);
  } else if (part) {
    // The part's own tank feeds it (a solid booster holds its fuel itself), then its plumbed neighbours.
    if (ResourceModule* own = ResourceModule::FirstOf(part); own && own->resourceType == resourceType && own->resourceGroup)
      AddSource(own->resourceGroup.get());
    for (const auto& joint : part->joints) {
      if (!joint->resourceFlow) continue;
      const Part* other = joint->OtherPart(part);
      if (!other) continue;
      if (ResourceModule* tank = ResourceModule::FirstOf(other); tank && tank->resourceType == resourceType && tank->resourceGroup)
        AddSource(tank->resourceGroup.get());
    }
  }
  UpdateState();
}

void FlowModule::AddSource(ResourceGroup* group) {
  // Several tanks may share one group; adding it twice would give it a double share in FlowStep
  // and a second registration.
  if (!group || Contains(sources, group)) return;
  sources.push_back(group);
  // A half-full group enters both lists, an empty one only withSpace and a full one only
  // withResource.
  if (group->resourcePercent > 0) withResource.push_back(group);
  if (group->resourcePercent < 1) withSpace.push_back(group);
  group->flowModules.emplace_back(this);
}

void FlowModule::UpdateState() {
  if (sources.empty()) {
    state = State::NoSource;
  } else if (flowType == FlowType::Positive) {
    state = withSpace.empty() ? State::NoSpace : State::Flowing;
  } else {
    state = withResource.empty() ? State::NoResource : State::Flowing;
  }
  // The state ignores the rate: a consumer with fuel and rate 0 is Flowing but not enabled. The
  // result is stored, so a change of flowPerSecond needs another call here to count.
  enabled_ = state == State::Flowing && flowPerSecond.floatValue() > 0;
  onStateChange.Invoke();
}

void FlowModule::RegainSpace(ResourceGroup* group) {
  if (Contains(sources, group) && !Contains(withSpace, group)) withSpace.push_back(group);
  UpdateState();
}

void FlowModule::RegainResource(ResourceGroup* group) {
  if (Contains(sources, group) && !Contains(withResource, group)) withResource.push_back(group);
  UpdateState();
}

// Leaves the state, the listeners and the group's own flowModules untouched; the state catches up
// at the next UpdateState.
void FlowModule::ForgetSource(ResourceGroup* group) {
  Remove(sources, group);
  Remove(withResource, group);
  Remove(withSpace, group);
}

void FlowModule::FixedUpdate() { FlowStep(engine().fixedDeltaTime()); }

void FlowModule::FlowStep(double dt) {
  if (!enabled_) return;
  const bool consumer = flowType == FlowType::Negative;
  // With infinite fuel a consumer takes nothing, yet its state stays Flowing, so an engine fed by
  // it keeps running.
  if (consumer && Ref::infiniteFuel) return;
  std::vector<ResourceGroup*>& open = consumer ? withResource : withSpace;
  // Shares are fixed per pass over a snapshot; what a group could not give (it emptied or filled)
  // is asked of the groups that still can, so the flow moves its whole rate while any source lasts.
  double remaining = flowPerSecond.floatValue() * dt;
  std::vector<ResourceGroup*> pass = open;
  while (remaining > 0 && !pass.empty()) {
    // For 9 units over three groups the share is 3. If one gives only 1 and empties, 2 remain and
    // the next pass asks 1 of each of the other two.
    const double share = remaining / static_cast<double>(pass.size());
    std::vector<ResourceGroup*> next;
    for (ResourceGroup* g : pass) {
      remaining -= consumer ? g->Take(share) : g->Add(share);
      if (consumer ? g->empty : g->full) {
        Remove(open, g);
        UpdateState();
      } else {
        next.push_back(g);
      }
    }
    if (next.size() == pass.size()) break;  // nobody ran out: the whole amount moved
    pass = std::move(next);
  }
}

bool FlowModule::ConfirmSources(const std::vector<engine::Handle<FlowModule>>& resourceSources, bool showMsg) {
  bool ok = true;
  for (const auto& handle : resourceSources) {
    const FlowModule* flow = handle.get();
    if (!flow) continue;
    // A flow without any source ends the check at once, while an exhausted one lets it go on, so
    // several exhausted flows can each report. NoSpace does not fail the check.
    if (flow->state == State::NoSource) {
      MenuManager::ShowMsg(Resource::NoSourceFlowText(flow->resourceType), 3.5f, showMsg);
      return false;
    }
    if (flow->state == State::NoResource) {
      ok = false;
      MenuManager::ShowMsg(Resource::ExhaustedText(flow->resourceType), 3.5f, showMsg);
    }
  }
  return ok;
}

}  // namespace apsis
