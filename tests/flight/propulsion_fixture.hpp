/*
 * Each helper adds one module to a part's node, fills in its fields and then calls Awake on the
 * part, so Awake runs again after each addition. A flow is made before the engine it feeds,
 * because AddEngine stores the pointer it is given. GroupOf reads the group from the tank at the
 * time of the call and owns nothing.
 */
#pragma once
// Tanks, flows and engines made in code on box parts, for the resource and engine tests.
#include <cmath>
#include <vector>

#include "engine/node.hpp"
#include "flight/modules/engine_module.hpp"
#include "flight/modules/flow_module.hpp"
#include "flight/modules/resource_module.hpp"
#include "flight/resources/resource_group.hpp"
#include "vessel_fixture.hpp"

namespace apsis::test {

class PropulsionTest : public VesselTest {
 protected:
  PropulsionTest() {
    engine::Node* menu = engine::Node::Create("Menu");
    messages = menu->AddComponent<MenuManager>();
  }

  static ResourceModule* AddTank(Part* p, float amount, float space, Resource::Type type = Resource::Type::Fuel) {
    auto* tank = p->node()->AddComponent<ResourceModule>();
    tank->resourceType = type;
    tank->resourceAmount = FloatValueHolder(amount);
    tank->resourceSpace = space;
    p->Awake();
    return tank;
  }
  static FlowModule* AddFlow(Part* p, float rate, Resource::Type type = Resource::Type::Fuel,
                             FlowModule::FlowType flowType = FlowModule::FlowType::Negative) {
    auto* flow = p->node()->AddComponent<FlowModule>();
    flow->resourceType = type;
    flow->flowType = flowType;
    flow->flowPerSecond = FloatValueHolder(rate);
    p->Awake();
    return flow;
  }
  // An engine fed by flow, its interstage cover an inactive child (so it is not covered).
  static EngineModule* AddEngine(Part* p, float thrust, FlowModule* flow) {
    engine::Node* cover = engine::Node::Create("Cover", p->node());
    cover->SetActive(false);
    auto* e = p->node()->AddComponent<EngineModule>();
    e->thrust = thrust;
    e->consumption = FloatValueHolder(1);
    // The cover was just created as the last child, so its index is childCount() - 1: with two
    // children already there, the path is {2}. CoverOf follows the same index back, so earlier
    // children must not be removed in between.
    e->interstagePath = {static_cast<int>(p->node()->childCount()) - 1};
    if (flow) e->resourceSources.emplace_back(flow);
    p->Awake();
    return e;
  }
  static engine::Node* CoverOf(const EngineModule* e) {
    return e->node()->child(static_cast<std::size_t>(e->interstagePath.at(0)));
  }
  static ResourceGroup* GroupOf(const ResourceModule* tank) { return tank->resourceGroup.get(); }

  MenuManager* messages = nullptr;
};

}  // namespace apsis::test
