/*
 * Checks what remains after a part is destroyed: its joints cut, its neighbours' faces exposed,
 * its node gone at the end of the frame. The first test swaps recorders into the hooks of Part, so
 * the order of regrouping, removal and explosion can be read back as a list. The others let the
 * real explosion age, and tear down a node directly.
 */
#include "engine/object.hpp"
#include "engine/render/sprite_renderer.hpp"
#include "flight_fixture.hpp"

namespace apsis::test {
namespace {

class DestroyPart : public FlightTest {};

// A tank with three neighbours (below, above, to the right).
struct Cross {
  PartData tank = BoxPart("Tank", 2, 2);
  Part* centre = nullptr;
  Part* below = nullptr;
  Part* above = nullptr;
  Part* right = nullptr;
};

TEST_F(DestroyPart, EveryJointIsCutThenThePartLeavesAndIsRemoved) {
  Cross c;
  c.centre = MakePart(c.tank, {0, 2});
  c.below = MakePart(c.tank, {0, 0});
  c.above = MakePart(c.tank, {0, 4});
  c.right = MakePart(c.tank, {2, 2});
  Part::Joint::Create({0, 2}, c.below, c.centre, 1, 0, true);
  Part::Joint::Create({0, 2}, c.centre, c.above, 1, 0, true);
  Part::Joint::Create({2, 0}, c.centre, c.right, 3, 2, false);
  for (Part* p : {c.centre, c.below, c.above, c.right}) p->UpdateDragSurfaces();
  // The lower tank is joined on one of its four faces, so three still meet the air. After the cut
  // the count must be back at four.
  EXPECT_EQ(c.below->activeDragSurfaces.size(), 3u);
  // Static, because a lambda without captures can still reach it; cleared because a static
  // outlives one run of the test.
  static std::vector<std::string> calls;
  calls.clear();
  static Part* destroyed;
  destroyed = c.centre;
  Part::vesselHooks.regroup = [](Part& p, bool disable) {
    calls.push_back(std::string(&p == destroyed ? "regroup destroyed" : "regroup other") + (disable ? " (pause)" : ""));
  };
  Part::vesselHooks.removePart = [](Part& p) {
    calls.push_back(std::string("remove ") + (p.node()->activeSelf() ? "active" : "inactive"));
  };
  static std::vector<std::pair<Vector2, float>> explosions;
  explosions.clear();
  Part::explosionHook = [](Vector2 at, float scale) { explosions.emplace_back(at, scale); };
  c.centre->mass = 0.5f;
  c.centre->centerOfMass = {0, 1, 0};

  engine::Handle<engine::Node> node(c.centre->node());
  c.centre->DestroyPart(true, true);
  // Put back ahead of the checks, so that an ASSERT that returns early can't leave the recorder
  // installed.
  Part::explosionHook = &CreateExplosion;
  // Four regroupings: one per joint (each on the joint's fromPart's vessel), one after leaving the list.
  EXPECT_EQ(calls, (std::vector<std::string>{"regroup other (pause)", "regroup destroyed (pause)",
                                             "regroup destroyed (pause)", "remove active",
                                             "regroup destroyed (pause)"}));
  for (Part* p : {c.below, c.above, c.right}) {
    EXPECT_TRUE(p->joints.empty());
    EXPECT_EQ(p->activeDragSurfaces.size(), 4u);  // faces exposed again
  }
  ASSERT_EQ(explosions.size(), 1u);
  // The blast sits at the centre of mass: node (0, 2) plus offset (0, 1).
  EXPECT_EQ(explosions[0].first, (Vector2{0, 3}));
  EXPECT_FLOAT_EQ(explosions[0].second, 0.5f * 1.8f + 0.5f);
  EXPECT_FALSE(node->activeSelf());
  c.centre->DestroyPart(true, true);  // a second contact in the same step does nothing more
  EXPECT_EQ(calls.size(), 5u);
  engine.Frame(1.0 / 60);
  EXPECT_FALSE(node);  // removed at the end of the frame
}

TEST_F(DestroyPart, TheExplosionSwellsFadesAndGoesAfterEightSeconds) {
  CreateExplosion({3, 4}, 2.3f);
  engine::Node* blast = engine.FindRoot("Explosion");
  ASSERT_NE(blast, nullptr);
  engine::Handle<engine::Node> handle(blast);
  EXPECT_EQ(blast->localPosition(), (engine::Vec3{3, 4, 0}));
  EXPECT_EQ(blast->localScale().x, 2.3f);
  engine.RunFrames(60, 1.0 / 60);
  auto* sprite = blast->Find("Fireball")->GetComponent<engine::SpriteRenderer>();
  EXPECT_LT(sprite->color.a, 0.5f);  // faded after a second
  engine.RunFrames(6 * 60, 1.0 / 60);
  // 60 + 360 frames make 7 s, still alive; 70 more make about 8.2 s.
  EXPECT_TRUE(handle);
  engine.RunFrames(70, 1.0 / 60);
  EXPECT_FALSE(handle);
}

TEST_F(DestroyPart, APartTornDownWithItsVesselLeavesNoJointBehind) {
  const PartData tank = BoxPart("Tank", 2, 2);
  Part* a = MakePart(tank, {0, 0});
  Part* b = MakePart(tank, {0, 2});
  Part::Joint::Create({0, 2}, a, b, 1, 0, true);
  engine.DestroyImmediate(b->node());
  EXPECT_TRUE(a->joints.empty());
}

}  // namespace
}  // namespace apsis::test
