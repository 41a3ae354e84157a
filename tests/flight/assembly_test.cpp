/*
 * Checks how parts become vessels, and how vessels split, merge and disappear. Some tests start
 * from a blueprint and go through contact search and joint creation; others stack simple boxes and
 * form a vessel from a chosen first part. The results are read from the controller's vessel list
 * and the shared main vessel reference. Removing a joint regroups parts at once, whereas tests
 * that destroy or merge vessels run a frame before counting what is left.
 */
#include <algorithm>
#include <filesystem>
#include <tuple>

#include "assembly_fixture.hpp"
#include "engine/physics/collider.hpp"
#include "parts/part_appearance.hpp"

namespace apsis::test {
namespace {

class Assembly : public AssemblyTest {};

std::string NameOf(const Part* p) { return p->partData->name; }

// The tank comes first in the design, yet the capsule's vessel must be first in the list. Tank and
// cone touch at x = 10, too far from the capsule to join it.
TEST_F(Assembly, ACapsuleAndAnUnconnectedPartLaunchAsTwoVesselsWithTheCapsulesAsMain) {
  std::vector<Vessel*> vessels =
      Launch(Design({At("Fuel Tank 2x2", {10, 0}), At("Capsule", {0, 0}), At("Nose Cone 2", {10, 2})}));
  ASSERT_EQ(vessels.size(), 2u);
  EXPECT_EQ(Ref::mainVessel.get(), vessels[0]);
  EXPECT_EQ(NameOf(vessels[0]->partsManager->parts[0]), "Capsule");
  EXPECT_TRUE(vessels[0]->controlAuthority);
  EXPECT_EQ(vessels[1]->partsManager->parts.size(), 2u);  // tank and cone joined
  EXPECT_FALSE(vessels[1]->controlAuthority);
  // Compares the throttle objects themselves, so both vessels must use the same one.
  EXPECT_EQ(vessels[0]->throttle, vessels[1]->throttle);
  EXPECT_FALSE(vessels[0]->throttle->throttleOn);
  EXPECT_FLOAT_EQ(vessels[0]->throttle->throttleRaw, 0.65f);
  for (Vessel* v : vessels) EXPECT_EQ(v->state, Vessel::State::RealTime);
}

TEST_F(Assembly, WithoutAControlPartTheFirstVesselIsMainWithoutAuthority) {
  std::vector<Vessel*> vessels = Launch(Design({At("Fuel Tank 2x2", {0, 0}), At("Fuel Tank 2x2", {0, 2})}));
  ASSERT_EQ(vessels.size(), 1u);
  EXPECT_EQ(Ref::mainVessel.get(), vessels[0]);
  EXPECT_FALSE(vessels[0]->controlAuthority);
}

TEST_F(Assembly, JointsJoinEveryTouchingPairAndFlowOnlyWhereBothSurfacesDo) {
  // A wide tank with two narrow ones side by side on it, a separator on the left one.
  std::vector<Part*> parts = Build(Design({At("Fuel Tank 4x2", {0, 0}), At("Fuel Tank 2x2", {-1, 2}),
                                           At("Fuel Tank 2x2", {1, 2}), At("Separator 2", {-1, 4})}));
  ASSERT_EQ(parts.size(), 4u);
  struct Expected {
    int from, to, fromSurface, toSurface;
    Vector2 anchor;
    bool flow;
  };
  // The anchor is the position of the second part minus that of the first: the separator at (−1,
  // 4) on the tank at (−1, 2) gives (0, 2). The indices match design order because no control part
  // moves to the front.
  const Expected expected[] = {{0, 1, 1, 0, {-1, 2}, true},
                               {0, 2, 1, 0, {1, 2}, true},
                               {1, 3, 1, 0, {0, 2}, false},
                               {1, 2, 3, 2, {2, 0}, false}};
  std::vector<std::shared_ptr<Part::Joint>> joints;
  for (Part* p : parts)
    for (const auto& j : p->joints)
      if (j->fromPart == p) joints.push_back(j);
  ASSERT_EQ(joints.size(), 4u);
  for (const Expected& e : expected) {
    auto it = std::find_if(joints.begin(), joints.end(), [&](const auto& j) {
      return j->fromPart == parts[static_cast<size_t>(e.from)] && j->toPart == parts[static_cast<size_t>(e.to)];
    });
    ASSERT_NE(it, joints.end()) << e.from << "-" << e.to;
    EXPECT_EQ((*it)->fromSurfaceIndex, e.fromSurface);
    EXPECT_EQ((*it)->toSurfaceIndex, e.toSurface);
    EXPECT_EQ((*it)->anchor, e.anchor);
    EXPECT_EQ((*it)->resourceFlow, e.flow);
    EXPECT_GT((*it)->coveredAmount, 0);
  }
}

// Compares the fast contact search with a plain loop over all pairs of surfaces, on every design
// in the data folder.
TEST_F(Assembly, TheBucketedSearchFindsWhatTheSearchOverEveryPairFinds) {
  for (const auto& entry : std::filesystem::directory_iterator(engine::files::DataDir() / "Blueprints")) {
    SCOPED_TRACE(entry.path().filename().string());
    const auto design = Blueprint::Parse(engine::files::ReadText(entry.path()).value_or(""));
    ASSERT_TRUE(design);
    std::vector<PlacedPart> placed = PlacedPartSave::FromSave(design->parts, Lookup());
    // A copy turned a quarter clockwise beside the design: its stack lies on its side.
    const size_t n = placed.size();
    // The count is fixed beforehand because the loop appends to the same list; the part is also
    // copied before push_back, which may move the elements.
    for (size_t k = 0; k < n; ++k) {
      PlacedPart copy = placed[k];
      // A clockwise quarter turn maps (x, y) to (y, −x), so (0, 2) becomes (2, 0), then (42, 0)
      // after the shift that keeps the copy clear of the original.
      copy.position = Vector2{copy.position.y, -copy.position.x} + Vector2{40, 0};
      copy.orientation = Orientation{copy.orientation.x, copy.orientation.y,
                                     Orientation::QuarterTurn(copy.orientation.z - 90)};  // mirrored before turned
      copy.UpdateData();
      placed.push_back(copy);
    }
    // Two passes: the keys are worked out against the whole list, and the data that holds the
    // surfaces is recomputed after that.
    for (PlacedPart& p : placed) p.UpdateInteractionKeys(placed, Utility::Location::game);
    for (PlacedPart& p : placed) p.UpdateData();
    std::vector<std::tuple<int, int, int, int, bool>> naive, bucketed;
    for (int i = 0; i < static_cast<int>(placed.size()); ++i)
      for (int fs = 0; fs < static_cast<int>(placed[size_t(i)].appliedData.surfaces.size()); ++fs)
        for (int j = i + 1; j < static_cast<int>(placed.size()); ++j)
          for (int ts = 0; ts < static_cast<int>(placed[size_t(j)].appliedData.surfaces.size()); ++ts) {
            const auto& a = placed[size_t(i)].appliedData.surfaces[size_t(fs)];
            const auto& b = placed[size_t(j)].appliedData.surfaces[size_t(ts)];
            if (PlacedPart::SurfacesConnect(placed[size_t(i)], a, placed[size_t(j)], b) > 0)
              naive.emplace_back(i, fs, j, ts, a.fuelFlow && b.fuelFlow);
          }
    for (const auto& c : CreateRocket::FindContacts(placed))
      bucketed.emplace_back(c.from, c.fromSurface, c.to, c.toSurface, c.resourceFlow);
    // Compares the lists in sequence, so FindContacts must return its contacts in the order of
    // these loops: from, fromSurface, to, toSurface.
    EXPECT_EQ(bucketed, naive);
    // Connecting n parts takes at least n − 1 contacts, and there are two copies. This also keeps
    // two empty lists from passing as equal when a design has several parts.
    EXPECT_GE(naive.size(), 2 * (n - 1));  // both copies joined throughout
  }
}

TEST_F(Assembly, PartsWithoutADefinitionOrTemplateAreLeftOutWithALoggedLine) {
  apsis::testing::LogCapture log;
  std::vector<Part*> parts = Build(Design({At("No Such Part", {0, 0}), At("Fuel Tank 2x2", {0, 0})}));
  ASSERT_EQ(parts.size(), 1u);
  EXPECT_EQ(NameOf(parts[0]), "Fuel Tank 2x2");
  EXPECT_TRUE(Logged(log, "No Such Part"));
}

TEST_F(Assembly, TheSameDesignTwiceGivesTheSameOrder) {
  const Blueprint design = Design({At("Fuel Tank 2x2", {0, 0}), At("Probe Core", {0, 2}), At("Fuel Tank 2x2", {4, 0}),
                                   At("Capsule", {4, 2}), At("Engine Spark", {8, 0})});
  // Builds the design afresh on each call and notes names with positions, since two of the tanks
  // share a name.
  auto order = [&] {
    std::vector<std::pair<std::string, Vector2>> out;
    for (Part* p : Build(design)) out.emplace_back(NameOf(p), p->LocalPosition());
    return out;
  };
  const auto first = order();
  EXPECT_EQ(first, order());
  // Control parts first, each group in design order.
  EXPECT_EQ(first[0].first, "Probe Core");
  EXPECT_EQ(first[1].first, "Capsule");
  // Probe Core and Capsule move ahead, so the tank at the origin, first in the design, comes
  // third.
  EXPECT_EQ(first[2].second, (Vector2{0, 0}));
}

// Every part's world pose: origin and two axes (turns and mirrors show in the axes).
std::vector<engine::Vec3> Poses(const std::vector<Part*>& parts) {
  std::vector<engine::Vec3> out;
  for (Part* p : parts)
    for (engine::Vec3 local : {engine::Vec3{0, 0, 0}, engine::Vec3{1, 0, 0}, engine::Vec3{0, 1, 0}})
      out.push_back(p->node()->TransformPoint(local));
  return out;
}

// A vessel is built around its first part, which here is turned or mirrored. Forming and splitting
// must still leave every part where it was in the world.
TEST_F(Assembly, RegroupingKeepsEveryPartsWorldPoseWhateverTheStartPartsOrientation) {
  const Orientation starts[] = {{1, 1, 0}, {-1, 1, 0}, {1, -1, -90}, {-1, -1, -180}};
  for (const Orientation& o : starts) {
    SCOPED_TRACE(std::to_string(o.x) + " " + std::to_string(o.y) + " " + std::to_string(o.z));
    // A turned or mirrored side booster first, then the stack beside it: (−2, 3.46) away and on.
    Part* booster = Box(tank, {2, 0}, 1, o);
    Utility::ApplyOrientation(booster->node(), o);
    std::vector<Part*> stack = Stack(tank, 3, {0, 3.46f});
    Part::Joint::Create(Vector2{0, 3.46f} - Vector2{2, 0}, booster, stack[0], 0, 1, false);
    std::vector<Part*> all{booster, stack[0], stack[1], stack[2]};
    // Taken before the vessel is formed, these poses are the reference for all three comparisons.
    const auto before = Poses(all);
    Vessel* v = Form(booster);
    auto expectSame = [&](const char* when) {
      const auto now = Poses(all);
      for (size_t i = 0; i < now.size(); ++i) {
        EXPECT_NEAR(now[i].x, before[i].x, 1e-4) << when << " " << i;
        EXPECT_NEAR(now[i].y, before[i].y, 1e-4) << when << " " << i;
      }
    };
    expectSame("formed");
    // The last joint of the middle tank is the one to the top tank, because joints are kept in the
    // order they were created.
    Part::DestroyJoint(stack[1]->joints.back(), true);  // the top tank leaves
    expectSame("split");
    ASSERT_EQ(controller->vessels.size(), 2u);
    EXPECT_EQ(v->partsManager->parts[0], booster);
    Part::DestroyJoint(booster->joints.front(), true);  // the booster alone keeps the vessel
    expectSame("split again");
    // The booster, the two lower tanks and the top tank are now separate.
    EXPECT_EQ(controller->vessels.size(), 3u);
    // Loops over a copy, so a vessel that leaves the controller's list can't upset the iteration.
    // The frame after it clears the scene for the next orientation.
    for (Vessel* each : std::vector<Vessel*>(controller->vessels)) each->DestroyVessel();
    Frames(1);
  }
}

// Four equal tanks split into halves whose centres lie 2 units either side of the common centre.
// With a spin of about 1.571 rad/s, the lower half gains about 3.14 in x and the upper half loses
// as much.
TEST_F(Assembly, ASeparatedPieceTakesTheVesselsMotionMilestonesAndThrottle) {
  std::vector<Part*> stack = Stack(tank, 4, {0, 0}, 1);
  Vessel* v = Form(stack[0], {3, 4}, 90);
  Ref::mainVessel = engine::Handle<Vessel>(v);
  v->vesselAchievements = {"到达5千米高度."};
  const engine::Vec2 c0 = Body(v).GetWorldCenterOfMass();
  const engine::Vec2 v0 = Body(v).GetVelocity();
  // The body reports degrees per second; the ω × r formula needs radians.
  const float w = 90 * 0.017453292f;
  Part::DestroyJoint(stack[1]->joints.back(), true);  // tanks 3 and 4 leave
  ASSERT_EQ(controller->vessels.size(), 2u);
  Vessel* piece = controller->vessels[1];
  EXPECT_EQ(Ref::mainVessel.get(), v);
  EXPECT_EQ(v->partsManager->parts.size(), 2u);
  EXPECT_EQ(piece->partsManager->parts[0], stack[2]);
  // Each keeps the old body's velocity at its own centre of mass: ω × r included.
  for (Vessel* each : {v, piece}) {
    const engine::Vec2 c = Body(each).GetWorldCenterOfMass();
    const engine::Vec2 r = c - c0;
    EXPECT_NEAR(Body(each).GetVelocity().x, v0.x - w * r.y, 1e-3);
    EXPECT_NEAR(Body(each).GetVelocity().y, v0.y + w * r.x, 1e-3);
    EXPECT_NEAR(Body(each).GetAngularVelocity(), 90, 1e-3);
  }
  // The gains of the two halves cancel, so the sum stays at the old velocity times the total mass
  // of 4.
  const engine::Vec2 momentum = Body(v).GetVelocity() * Body(v).GetMass() + Body(piece).GetVelocity() * Body(piece).GetMass();
  EXPECT_NEAR(momentum.x, v0.x * 4, 1e-3);
  EXPECT_NEAR(momentum.y, v0.y * 4, 1e-3);
  EXPECT_EQ(piece->vesselAchievements, v->vesselAchievements);
  EXPECT_EQ(piece->throttle, v->throttle);  // shared, not copied
  // Neither damages the other for 0.1 s; a second separation restarts the pause.
  EXPECT_FALSE(v->partsManager->partToPartDamage);
  EXPECT_FALSE(piece->partsManager->partToPartDamage);
  engine.RunFrames(4, 1.0 / 60);  // 0.067 s
  // Splits the remaining pair, which restarts the pause for v and gives the new vessel its own;
  // the first piece takes no part in it.
  Part::DestroyJoint(stack[0]->joints.back(), true);
  ASSERT_EQ(controller->vessels.size(), 3u);
  engine.RunFrames(3, 1.0 / 60);  // 0.117 s after the first, 0.05 s after the second
  EXPECT_TRUE(piece->partsManager->partToPartDamage);
  EXPECT_FALSE(v->partsManager->partToPartDamage);
  EXPECT_FALSE(controller->vessels[2]->partsManager->partToPartDamage);
  // Now seven frames, or 0.117 s, have passed since the second separation, so the other two pauses
  // are over as well.
  engine.RunFrames(4, 1.0 / 60);
  EXPECT_TRUE(v->partsManager->partToPartDamage);
  EXPECT_TRUE(controller->vessels[2]->partsManager->partToPartDamage);
}

// The main vessel is the one being absorbed, so its role must pass to the vessel that stays. The
// milestone they share is kept once, with the receiving vessel's entries first.
TEST_F(Assembly, MergingHandsOverTheMainRoleAndJoinsTheMilestones) {
  std::vector<Part*> a = Stack(tank, 2, {0, 0});
  std::vector<Part*> b = Stack(tank, 2, {0, 4});
  Vessel* va = Form(a[0]);
  Vessel* vb = Form(b[0]);
  va->vesselAchievements = {"到达5千米高度."};
  vb->vesselAchievements = {"到达5千米高度.", "到达10千米高度."};
  Ref::mainVessel = engine::Handle<Vessel>(vb);
  // The joint linking the two stacks is made before the merge; its anchor (0, 2) is the distance
  // between the tanks that meet.
  Part::Joint::Create({0, 2}, a[1], b[0], 1, 0, true);  // docked
  va->MergeVessel(vb);
  va->MergeVessel(va);  // itself: nothing
  Frames(1);
  EXPECT_EQ(Ref::mainVessel.get(), va);
  EXPECT_EQ(controller->vessels, (std::vector<Vessel*>{va}));
  EXPECT_EQ(va->partsManager->parts.size(), 4u);
  EXPECT_EQ(va->vesselAchievements, (std::vector<std::string>{"到达5千米高度.", "到达10千米高度."}));
  // The parts taken over must also point back to their new vessel.
  for (Part* p : b) EXPECT_EQ(p->vessel.get(), va);
}

TEST_F(Assembly, DestroyingTheOnlyPartLeavesNoMainVessel) {
  Part* only = Box(tank, {0, 0}, 1);
  Vessel* v = Form(only);
  Ref::mainVessel = engine::Handle<Vessel>(v);
  only->DestroyPart(false, false);
  Frames(1);
  EXPECT_FALSE(Ref::mainVessel);
  EXPECT_TRUE(controller->vessels.empty());
}

// Without the middle tank nothing connects the outer two, so each ends up in its own vessel. The
// old vessel can't stay main, and one must take over the role.
TEST_F(Assembly, AVesselWhoseFirstPartIsGoneFallsApartAndTheMainRoleMoves) {
  std::vector<Part*> stack = Stack(tank, 3);
  Vessel* v = Form(stack[1]);  // the middle tank first
  Ref::mainVessel = engine::Handle<Vessel>(v);
  stack[1]->DestroyPart(false, true);
  Frames(1);
  ASSERT_EQ(controller->vessels.size(), 2u);
  EXPECT_TRUE(Ref::mainVessel);
  EXPECT_NE(Ref::mainVessel.get(), v);
  for (Vessel* each : controller->vessels) EXPECT_EQ(each->partsManager->parts.size(), 1u);
}

}  // namespace
}  // namespace apsis::test
