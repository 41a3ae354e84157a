/*
 * Loads the shipped part definitions and makes parts straight from their templates, to check that
 * data, templates and modules fit together without the launch code. ExpectedModules gives the
 * module list to compare with, chosen by part name. One test goes through all definitions, one
 * drives the values tables by hand and watches mass and flame follow, and the last destroys a part
 * among joined neighbours while hooks act for the vessel.
 */
#include <map>

#include "engine/files.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/physics_system.hpp"
#include "engine/physics/rigidbody.hpp"
#include "engine/templates.hpp"
#include "flight/modules/move_module.hpp"
#include "flight/modules/values_module.hpp"
#include "flight/part_child_collider.hpp"
#include "flight_fixture.hpp"

namespace apsis::test {
namespace {

// The modules each kind of shipped part carries, in component order.
std::vector<std::string> ExpectedModules(const std::string& name) {
  // rfind with position 0 tests for a prefix: it can match only at the start, so \"Fuel Tank 6x9\"
  // and every other size take this line.
  if (name.rfind("Fuel Tank", 0) == 0) return {"ValuesModule", "ResourceModule"};
  // Repeated entries count, and so does their place, because the whole list is compared in
  // component order.
  if (name.rfind("Engine", 0) == 0) return {"ValuesModule", "MoveModule", "MoveModule", "FlowModule", "EngineModule"};
  if (name == "Solid Booster") return {"ValuesModule", "MoveModule", "ResourceModule", "FlowModule", "EngineModule"};
  if (name == "Capsule" || name == "Probe Core") return {"ControlModule", "TorqueModule"};
  if (name == "Reaction Wheel") return {"TorqueModule"};
  if (name == "Parachute") return {"ValuesModule", "ParachuteModule", "MoveModule"};
  if (name == "Landing Leg") return {"LandingLegModule", "MoveModule"};
  if (name == "Docking Port") return {"DockingPortModule", "MoveModule"};
  if (name.rfind("Separator", 0) == 0) return {"SeparatorModule"};
  if (name.rfind("Fairing", 0) == 0) return {"SplitModule"};
  if (name == "Wheel") return {"WheelModule"};
  if (name == "RCS Block") return {"MoveModule", "MoveModule", "MoveModule", "RcsModule", "RcsModule", "RcsModule"};
  // A part not named above must carry no modules, so giving one to such a part means adding it
  // here.
  return {};
}

class ShippedFlightParts : public FlightTest {
 protected:
  ShippedFlightParts() {
    engine.AddSystem<engine::PhysicsSystem>();
    for (const auto& file : engine::files::ListFiles(engine::files::DataDir() / "Parts"))
      if (auto d = LoadPartData(file, nullptr)) definitions_.emplace(d->name, std::move(*d));
  }
  // A runtime part as the assembly makes it: the template under the vessel's body, keys for the flight.
  Part* Create(const std::string& name, engine::Node* vessel, Vector2 at) {
    // An unknown name makes at() throw. The part keeps a pointer to this entry, which stays valid
    // because a map does not move its elements when others are added.
    const PartData& d = definitions_.at(name);
    const engine::Template* tpl = engine::Template::Load(d.sceneTemplate);
    if (!tpl) return nullptr;
    engine::Node* node = tpl->Instantiate(vessel);
    node->SetLocalPosition({at.x, at.y, 0});
    Part* part = node->GetComponent<Part>();
    if (!part) return nullptr;
    part->partData = &d;
    return part;
  }
  std::map<std::string, PartData> definitions_;
};

TEST_F(ShippedFlightParts, EveryPartInstantiatesWithItsModulesAndBreakingColliders) {
  // A file that fails to load adds no entry, and neither does a second file with a name already
  // taken, so this count catches both.
  ASSERT_EQ(definitions_.size(), 34u);
  engine::Node* vessel = engine::Node::Create("Vessel");
  vessel->AddComponent<engine::Rigidbody>();
  for (const auto& [name, d] : definitions_) {
    Part* part = Create(name, vessel, {0, 0});
    ASSERT_NE(part, nullptr) << name;
    // The part is treated as the only one of its vessel. The keys come first, before its data,
    // icon and drag surfaces are brought up to date, as they would be for a flight.
    part->CreateKeys({part});
    part->UpdateData();
    part->UpdateIcon();
    part->UpdateDragSurfaces();
    std::vector<std::string> modules;
    for (Module* m : part->modules) {
      modules.push_back(m->typeName());
      EXPECT_EQ(m->part, part) << name;
    }
    EXPECT_EQ(modules, ExpectedModules(name)) << name;
    EXPECT_GT(part->mass, 0) << name;
    // The mass computed from the live part must agree with the one the definition gives without
    // making a part.
    EXPECT_FLOAT_EQ(part->mass, d.StoredMass()) << name;
    EXPECT_NE(std::find(part->interactionKeys.begin(), part->interactionKeys.end(), "game"), part->interactionKeys.end()) << name;
    // Every collider breaks its own part.
    auto colliders = part->node()->GetComponentsInChildren<engine::Collider>(true);
    // Passing true includes inactive nodes, so colliders that are hidden at the start are checked
    // as well.
    EXPECT_FALSE(colliders.empty()) << name;
    for (engine::Collider* c : colliders) {
      auto* breaker = c->node()->GetComponent<PartChildCollider>();
      ASSERT_NE(breaker, nullptr) << name << " " << c->node()->Path();
      EXPECT_EQ(breaker->part.get(), part) << name;
      EXPECT_EQ(c->node()->layer(), engine::layers::FromName("Parts")) << name;
    }
    // Every animation element reaches what it animates.
    for (MoveModule* move : part->node()->GetComponents<MoveModule>())
      for (const auto& e : move->animationElements)
        EXPECT_TRUE(e.HasTarget()) << name << " " << move->pourpose;
  }
  engine.Frame(0.02);  // modules start: tables sync their listeners
}

TEST_F(ShippedFlightParts, TanksLoseMassAsTheyEmptyAndFlamesFollowTheThrottle) {
  engine::Node* vessel = engine::Node::Create("Vessel");
  Part* tank = Create("Fuel Tank 4x4", vessel, {0, 0});
  Part* engine_ = Create("Engine Kestrel", vessel, {0, -3});
  engine.Frame(0.02);
  const float full = tank->mass;
  auto* values = tank->GetModule<ValuesModule>();
  ASSERT_NE(values, nullptr);
  // Writing the table entry is enough: the mass is read straight afterwards, with no frame in
  // between, so the change must reach the part at once.
  values->SetValue(0, 0);  // the tank's content: empty
  // An empty tank weighs a tenth of a full one, and each unit of content adds one unit of mass: if
  // full is 10, empty is 1 and half a unit of content gives 1.5.
  EXPECT_NEAR(tank->mass, full * 0.1f, 1e-5f);
  values->SetValue(0, values->values[0].floatValue + 0.5f);
  EXPECT_NEAR(tank->mass, full * 0.1f + 0.5f, 1e-5f);

  auto* engineValues = engine_->GetModule<ValuesModule>();
  engine::Node* flame = engine_->node()->Find("Nozzle/Flame");
  ASSERT_NE(flame, nullptr);
  EXPECT_FALSE(flame->activeSelf());
  engineValues->SetValue(0, 1);  // full throttle
  EXPECT_GT(engineValues->values[2].floatValue, 0);  // flow rate = throttle × consumption
  // The flame is animated rather than switched, so it gets 20 * 0.02 = 0.4 s to reach its end
  // state. The same time is given for it to go out.
  engine.RunFrames(20, 0.02);
  EXPECT_TRUE(flame->activeSelf());
  EXPECT_NEAR(flame->localScale().y, 1, 1e-5f);
  engineValues->SetValue(0, 0);
  engine.RunFrames(20, 0.02);
  EXPECT_FALSE(flame->activeSelf());
}

TEST_F(ShippedFlightParts, APartWithThreeJointsDestroyedInAHeadlessScene) {
  engine::Node* vessel = engine::Node::Create("Vessel");
  vessel->SetLocalPosition({0, 50, 0});
  auto* body = vessel->AddComponent<engine::Rigidbody>();
  body->mass = 2;
  Part* below = Create("Fuel Tank 2x2", vessel, {0, 0});
  Part* centre = Create("Fuel Tank 2x2", vessel, {0, 2});
  Part* above = Create("Probe Core", vessel, {0, 4});
  Part* side = Create("RCS Block", vessel, {1, 2});
  Part::Joint::Create({0, 2}, below, centre, 1, 0, true);
  Part::Joint::Create({0, 2}, centre, above, 1, 0, true);
  // The anchor's y works out to 0, so it is (1, 0), the offset from the centre at (0, 2) to the
  // side part at (1, 2).
  Part::Joint::Create({1, 0.2f - 0.2f}, centre, side, 3, 0, false);
  for (Part* p : {below, centre, above, side}) p->UpdateDragSurfaces();
  EXPECT_GT(side->joints.front()->coveredAmount, 0);
  // The hooks below are lambdas without captures, so they can reach only static variables. The
  // counter is set to 0 separately because a static keeps its value if the test runs again.
  static int regroups;
  regroups = 0;
  static std::vector<Part*>* list;
  std::vector<Part*> parts{below, centre, above, side};
  list = &parts;
  // The hooks take the vessel's place: they count regroupings, drop a destroyed part from the list
  // and report the parts left. A part being removed must be in the list, since the result of find
  // goes straight to erase.
  Part::vesselHooks.regroup = [](Part&, bool) { ++regroups; };
  Part::vesselHooks.removePart = [](Part& p) { list->erase(std::find(list->begin(), list->end(), &p)); };
  Part::vesselHooks.vesselParts = [](const Part&) { return *list; };
  engine.RunFrames(3, 0.02);

  // A handle, because the node is gone by the time it is checked and a plain pointer could not
  // tell.
  engine::Handle<engine::Node> gone(centre->node());
  centre->DestroyPart(true, false);
  EXPECT_EQ(regroups, 4);
  // The part leaves the list during the call itself, while its node is checked only after further
  // frames.
  EXPECT_EQ(parts, (std::vector<Part*>{below, above, side}));
  engine.RunFrames(3, 0.02);
  EXPECT_FALSE(gone);
  for (Part* p : {below, above, side}) {
    EXPECT_TRUE(p->joints.empty());
    // With their joints gone nothing covers the remaining parts, so each must have all the drag
    // surfaces of its definition active again.
    EXPECT_EQ(p->activeDragSurfaces.size(), p->partData->dragSurfaces.size()) << p->partData->name;
  }
  // The rest are still shapes of the body.
  for (Part* p : {below, above, side})
    for (engine::Collider* c : p->node()->GetComponentsInChildren<engine::Collider>())
      EXPECT_EQ(c->attachedRigidbody(), body) << p->partData->name;
}

}  // namespace
}  // namespace apsis::test
