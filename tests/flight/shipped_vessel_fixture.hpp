#pragma once
// Shipped designs launched as the game does (the ToLaunch record through the controller), on the
// start body with its air, stepped one physics step per frame.
#include <string>
#include <vector>

#include "assembly_fixture.hpp"
#include "engine/physics/physics_system.hpp"
#include "flight/modules/engine_module.hpp"
#include "flight/modules/flow_module.hpp"
#include "flight/modules/resource_module.hpp"
#include "flight/resources/resource_group.hpp"

namespace apsis::test {

class ShippedVesselTest : public AssemblyTest {
 protected:
  ShippedVesselTest() {
    engine::PhysicsSystem::Of(engine);
    messages = engine::Node::Create("Menu")->AddComponent<MenuManager>();
    auto& physics = home.home->data.ATMOSPHERE_DATA.PHYSICS;
    home.home->data.hasAtmosphere = true;
    physics.height = 30000;
    physics.density = 0.0001;  // the start body's air
    physics.curve = 10;
  }

  Blueprint Shipped(const std::string& name) {
    auto text = engine::files::ReadText(engine::files::DataDir() / "Blueprints" / (name + ".bp"));
    auto bp = text ? Blueprint::Parse(*text) : std::nullopt;
    EXPECT_TRUE(bp) << name;
    return bp ? *bp : Blueprint{};
  }
  // The main vessel of the launched design.
  Vessel* LaunchOne(const Blueprint& b) {
    std::vector<Vessel*> vessels = Launch(b);
    EXPECT_EQ(vessels.size(), 1u);
    return vessels.empty() ? nullptr : vessels.front();
  }
  // The n-th part of that name in the vessel.
  static Part* Find(Vessel* v, const std::string& name, int n = 0) {
    for (Part* p : v->partsManager->parts)
      if (p->partData && p->partData->name == name && n-- == 0) return p;
    return nullptr;
  }
  static ResourceGroup* GroupOf(const Part* p) {
    const auto* tank = p ? p->GetModule<ResourceModule>() : nullptr;
    return tank ? tank->resourceGroup.get() : nullptr;
  }
  static EngineModule* EngineOf(const Part* p) { return p ? p->GetModule<EngineModule>() : nullptr; }

  // One physics step per frame.
  void Steps(int n) { engine.RunFrames(n, engine.fixedDeltaTime()); }

  MenuManager* messages = nullptr;
};

}  // namespace apsis::test
