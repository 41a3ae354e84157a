/*
 * Checks how a vessel's tanks are pooled into resource groups and how flow modules draw from or
 * fill those groups. The tests attach tanks and flows to a stack of parts, call Form to build the
 * vessel with its groups, then drive FlowStep or a group directly and read the amounts and states
 * back. Modules go on before Form, since the groups and the flows' sources are looked up after it.
 */
#include <cmath>

#include "engine/registry.hpp"
#include "engine/templates.hpp"
#include "propulsion_fixture.hpp"

namespace apsis::test {
namespace {

using Type = Resource::Type;

class FuelFlow : public PropulsionTest {};

TEST_F(FuelFlow, GroupingTable) {
  // Tank – tank: one group; a take leaves both equally full.
  {
    auto parts = Stack(tank, 2);
    ResourceModule* a = AddTank(parts[0], 4, 10);
    ResourceModule* b = AddTank(parts[1], 2, 10);
    Vessel* v = Form(parts[0]);
    ASSERT_EQ(v->partsManager->resourceGrups.size(), 1u);
    ResourceGroup* g = GroupOf(a);
    ASSERT_EQ(g, GroupOf(b));
    EXPECT_DOUBLE_EQ(g->resourceAmount, 6);
    EXPECT_DOUBLE_EQ(g->resourceSpace, 20);
    // A take is spread by fill level, not by what each tank held: 6 - 1 = 5 of 20 is a quarter, so
    // both tanks of 10 end at 2.5, and b gains although something was taken.
    g->TakeResource(1);
    EXPECT_FLOAT_EQ(a->resourceAmount.floatValue(), 2.5f);
    EXPECT_FLOAT_EQ(b->resourceAmount.floatValue(), 2.5f);
    v->DestroyVessel();
  }
  // Tank – engine – tank: the engine's part has no tank, so two groups; its flow, joined to both,
  // draws from both equally.
  {
    auto parts = Stack(tank, 3);
    ResourceModule* low = AddTank(parts[0], 10, 10);
    ResourceModule* high = AddTank(parts[2], 10, 10);
    FlowModule* flow = AddFlow(parts[1], 2);
    Vessel* v = Form(parts[0]);
    EXPECT_EQ(v->partsManager->resourceGrups.size(), 2u);
    EXPECT_NE(GroupOf(low), GroupOf(high));
    ASSERT_EQ(flow->sources.size(), 2u);
    EXPECT_EQ(flow->state, FlowModule::State::Flowing);
    // A flow of 2 per second over 1 s is shared by the two groups, 1 from each, taking both from
    // 10 to 9.
    flow->FlowStep(1);
    EXPECT_DOUBLE_EQ(GroupOf(low)->resourceAmount, 9);
    EXPECT_DOUBLE_EQ(GroupOf(high)->resourceAmount, 9);
    v->DestroyVessel();
  }
  // Power pools over the whole vessel, whatever joins the tanks; fuel does not pass a joint without flow.
  {
    auto parts = Stack(tank, 4);
    parts[1]->joints[1]->resourceFlow = false;  // between parts 1 and 2
    ResourceModule* p0 = AddTank(parts[0], 1, 2, Type::Power);
    ResourceModule* f1 = AddTank(parts[1], 1, 2);
    ResourceModule* f2 = AddTank(parts[2], 1, 2);
    ResourceModule* p3 = AddTank(parts[3], 1, 2, Type::Power);
    Vessel* v = Form(parts[0]);
    EXPECT_EQ(GroupOf(p0), GroupOf(p3));
    EXPECT_DOUBLE_EQ(GroupOf(p0)->resourceSpace, 4);
    EXPECT_NE(GroupOf(f1), GroupOf(f2));
    // One power group of 2 + 2 capacity and two fuel groups, kept apart by the blocked joint.
    EXPECT_EQ(v->partsManager->resourceGrups.size(), 3u);
    EXPECT_EQ(v->partsManager->rcsFuel.size(), 2u);
    v->DestroyVessel();
  }
}

TEST_F(FuelFlow, AGroupThatEmptiesMidStepLeavesTheRestToTheOthers) {
  auto parts = Stack(tank, 3);
  ResourceModule* low = AddTank(parts[0], 0.001f, 10);
  ResourceModule* high = AddTank(parts[2], 10, 10);
  FlowModule* flow = AddFlow(parts[1], 1);
  Form(parts[0]);
  const double dt = 0.02;
  const double before = GroupOf(low)->resourceAmount + GroupOf(high)->resourceAmount;
  // The step wants 0.02, or 0.01 from each group. The low one has only 0.001, so the other must
  // supply 0.019 and ends at 9.981.
  flow->FlowStep(dt);
  EXPECT_TRUE(GroupOf(low)->empty);
  EXPECT_EQ(GroupOf(low)->resourceAmount, 0);
  // The whole step's amount left the vessel: 0.001 from one group, the rest from the other.
  EXPECT_NEAR(before - (GroupOf(low)->resourceAmount + GroupOf(high)->resourceAmount), dt, 1e-6);
  EXPECT_NEAR(GroupOf(high)->resourceAmount, 10 - (dt - 0.001f), 1e-6);
  EXPECT_EQ(flow->withResource.size(), 1u);
  EXPECT_EQ(flow->state, FlowModule::State::Flowing);
  // Both dry: the flow stops.
  GroupOf(high)->TakeResource(100);
  // The flow is checked after another step that finds both groups dry.
  flow->FlowStep(dt);
  EXPECT_EQ(flow->state, FlowModule::State::NoResource);
  EXPECT_FALSE(flow->flowing());
}

// A fill level is an amount divided by a capacity, so a capacity of 0 could yield NaN and spread
// it to the tanks and the vessel's mass. Saved amounts are limited to the tank: -5 becomes 0, and
// 8 in a tank of 4 becomes 4.
TEST_F(FuelFlow, ZeroCapacityAndSavedAmountsOutsideTheTankStayFinite) {
  auto parts = Stack(tank, 3);
  ResourceModule* none = AddTank(parts[0], 0, 0);
  ResourceModule* below = AddTank(parts[1], 0, 4);
  ResourceModule* above = AddTank(parts[2], 0, 4);
  parts[0]->joints[0]->resourceFlow = false;  // the capacity-0 tank is a group of its own
  Module::Save low("ResourceModule", {});
  low.valuesList = {"-5"};
  below->Load(low);
  below->OnPartLoaded();
  Module::Save high("ResourceModule", {});
  high.valuesList = {"8"};
  above->Load(high);
  above->OnPartLoaded();
  EXPECT_FLOAT_EQ(below->resourceAmount.floatValue(), 0);
  EXPECT_FLOAT_EQ(above->resourceAmount.floatValue(), 4);
  Vessel* v = Form(parts[0]);
  for (ResourceModule* t : {none, below, above}) {
    ResourceGroup* g = GroupOf(t);
    ASSERT_NE(g, nullptr);
    EXPECT_TRUE(std::isfinite(g->resourcePercent));
    EXPECT_TRUE(std::isfinite(t->resourceAmount.floatValue()));
    // Taking and then adding 1 leaves the shared group at 4 of 8, even though the loop visits it
    // twice, once for each of its tanks.
    g->TakeResource(1);
    g->AddResource(1);
    EXPECT_TRUE(std::isfinite(g->resourcePercent));
    EXPECT_TRUE(std::isfinite(t->resourceAmount.floatValue()));
  }
  EXPECT_EQ(GroupOf(none)->resourcePercent, 0);
  EXPECT_DOUBLE_EQ(GroupOf(below)->resourceAmount, 4);  // the two pool 0 + 4 (the saved 8 counts as full)
  v->partsManager->UpdateCenterOfMass();
  EXPECT_TRUE(std::isfinite(Body(v).GetMass()));
}

TEST_F(FuelFlow, InfiniteFuelNeverDrainsButProducersStillFill) {
  auto parts = Stack(tank, 2);
  ResourceModule* fuel = AddTank(parts[0], 1, 1);
  ResourceModule* power = AddTank(parts[0], 0, 10, Type::Power);
  FlowModule* consumer = AddFlow(parts[1], 5);
  FlowModule* producer = AddFlow(parts[1], 2, Type::Power, FlowModule::FlowType::Positive);
  Form(parts[0]);
  Ref::infiniteFuel = true;
  // Over 10 s the consumer asks for 50 from a tank holding 1, and the producer offers 20 to a tank
  // with room for 10, so it is full halfway through.
  for (int i = 0; i < 100; ++i) {
    consumer->FlowStep(0.1);
    producer->FlowStep(0.1);
  }
  // The flag is shared by all tests and is cleared before the checks, so that a failed one cannot
  // leave it set. The take below also needs it off to lower the amount.
  Ref::infiniteFuel = false;
  EXPECT_DOUBLE_EQ(GroupOf(fuel)->resourceAmount, 1);
  EXPECT_EQ(consumer->state, FlowModule::State::Flowing);
  EXPECT_DOUBLE_EQ(GroupOf(power)->resourceAmount, 10);
  EXPECT_TRUE(GroupOf(power)->full);
  EXPECT_EQ(producer->state, FlowModule::State::NoSpace);
  // A take from the full group gives it back to the producer.
  GroupOf(power)->TakeResource(1);
  // No FlowStep runs in between: the group itself tells its flows that there is space again.
  EXPECT_EQ(producer->state, FlowModule::State::Flowing);
}

TEST_F(FuelFlow, AFlowAddsEachSourceOnceHoweverOftenItLooksAgain) {
  auto parts = Stack(tank, 2);
  AddTank(parts[0], 5, 10);
  FlowModule* flow = AddFlow(parts[1], 1);
  // A second joint to the same tank.
  Part::Joint::Create({0, 2}, parts[0], parts[1], 1, 0, true);
  Form(parts[0]);
  // Both joints lead to the same group, and each call searches again. Neither may add a second
  // entry, on the flow's side or in the group's list of flows, or the tank would be drawn from
  // twice.
  for (int i = 0; i < 5; ++i) flow->OnFlowChange(0);
  ASSERT_EQ(flow->sources.size(), 1u);
  EXPECT_EQ(flow->sources[0]->flowModules.size(), 1u);
}

TEST_F(FuelFlow, AResourceTypeThatDoesNotExistLeavesTheModuleOut) {
  apsis::testing::LogCapture log;
  const engine::ComponentType* type = engine::Registry::Get().Find("ResourceModule");
  ASSERT_NE(type, nullptr);
  auto parts = Stack(tank, 1);
  auto* t = parts[0]->node()->AddComponent<ResourceModule>();
  // Fields are read straight from JSON, as a template would supply them, after the log capture has
  // started so that the complaint about type 7 is caught.
  type->ReadFields(*t, engine::Json::parse(R"({"resourceType": 7, "resourceSpace": 1})"), nullptr);
  EXPECT_TRUE(t->unknownType);
  EXPECT_TRUE(Logged(log, "resource type 7"));
  EXPECT_TRUE(t->DescriptionVariables().empty());
  parts[0]->Awake();
  Vessel* v = Form(parts[0]);
  // The module is still on the part, but it must not form a group under a type that does not
  // exist.
  EXPECT_TRUE(v->partsManager->resourceGrups.empty());
}

}  // namespace
}  // namespace apsis::test
