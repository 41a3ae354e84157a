/*
 * Drives the physics components through a real engine and checks what game code sees: node poses,
 * velocities, collision reports and queries. The fixture owns an engine with a physics system and
 * a static ground whose top is at y = 0, and tests add vessels made of a body node with box parts.
 * Gravity is a behaviour that tests attach where they want it, so other vessels float freely.
 * Running a frame of kDt advances one physics step, while a zero-length frame sets up bodies
 * without moving them. The last tests run a whole scene to its end and compare the final state bit
 * for bit and against a recorded hash.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "engine/layers.hpp"
#include "engine/object.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/physics_system.hpp"
#include "engine/physics/rigidbody.hpp"
#include "support/state_hash.hpp"

namespace apsis::engine {
namespace {

constexpr float kDt = 0.02f;

// Game-style gravity: a velocity change in every physics step, before the world steps.
struct Gravity : Behaviour {
  void FixedUpdate() override {
    auto* rb = node()->GetComponent<Rigidbody>();
    // Takes 9.8 × 0.02 = 0.196 m/s off the vertical speed per step, whatever the mass.
    rb->SetVelocity(rb->GetVelocity() - Vec2{0, 9.8f * kDt});
  }
};

// Keeps a copy of each report so that a test can inspect it after the step. Enter and stay can
// also run a callback, and the copy is stored first because a callback may destroy the node, and
// this listener with it.
struct Listener : Behaviour, CollisionListener {
  std::vector<Collision> enters, stays, triggerEnters, triggerStays;
  std::function<void(const Collision&)> onEnter, onStay;
  void OnCollisionEnter(const Collision& c) override {
    enters.push_back(c);
    if (onEnter) onEnter(c);
  }
  void OnCollisionStay(const Collision& c) override {
    stays.push_back(c);
    if (onStay) onStay(c);
  }
  void OnTriggerEnter(const Collision& c) override { triggerEnters.push_back(c); }
  void OnTriggerStay(const Collision& c) override { triggerStays.push_back(c); }
};

class PhysicsComponents : public ::testing::Test {
 protected:
  // The reference is bound from engine, so engine has to stay declared before physics: members are
  // initialised in declaration order.
  PhysicsComponents() : physics(engine.AddSystem<PhysicsSystem>()) {
    ground = Node::Create("Ground");
    ground->SetLayer(layers::FromName("Celestial Body"));
    ground->SetLocalPosition({0, -1, 0});
    // Centred at y = −1 and 2 high, the box has its top at y = 0 and reaches from x = −200 to 200.
    // It has no Rigidbody, so it also stands for terrain that belongs to no body.
    ground->AddComponent<BoxCollider>()->SetSize({400, 2});
  }
  // A vessel: a body node with one 1 × 1 box part per offset.
  Node* Vessel(Vec2 at, std::vector<Vec2> parts = {{0, 0}}, float rotation = 0) {
    Node* v = Node::Create("Vessel");
    v->SetLocalPose(Vec3(at), rotation);
    auto* rb = v->AddComponent<Rigidbody>();
    // One unit of mass per part, so a default vessel has mass 1 and a force equals its
    // acceleration in the tests below.
    rb->mass = float(parts.size());
    for (Vec2 p : parts) {
      Node* part = Node::Create("Part", v);
      part->SetLocalPosition(Vec3(p));
      part->SetLayer(layers::FromName("Parts"));
      part->AddComponent<BoxCollider>();
    }
    return v;
  }
  void Steps(int n) { engine.RunFrames(n, kDt); }

  Engine engine;
  PhysicsSystem& physics;
  Node* ground = nullptr;
};

TEST_F(PhysicsComponents, DroppedBoxRestsOnGroundAndItsNodeFollows) {
  Node* v = Vessel({0, 3});
  v->AddComponent<Gravity>();
  // Four seconds in all. The 2.5 m drop takes about 0.7 s, which leaves plenty of time to settle.
  Steps(200);
  EXPECT_NEAR(v->worldPosition().y, 0.5f, 0.02f);
  EXPECT_NEAR(v->GetComponent<Rigidbody>()->GetVelocity().y, 0.0f, 0.25f);
  // Compared exactly: the node has to carry the body's own position, not a smoothed or rounded
  // one.
  EXPECT_EQ(v->worldPosition().xy(), v->GetComponent<Rigidbody>()->GetPosition());
}

TEST_F(PhysicsComponents, ForceAddedInAFrameWithoutAStepActsInTheNextStep) {
  Node* v = Vessel({0, 50});
  auto* rb = v->GetComponent<Rigidbody>();
  engine.Frame(kDt);  // the body exists and has stepped once
  // Two quarter frames add up to half a step, too little to run one. The half frame further down
  // completes it.
  engine.Frame(kDt * 0.25);
  ASSERT_EQ(engine.stepsThisFrame(), 0);
  rb->AddForce({3, 0});
  engine.Frame(kDt * 0.25);
  ASSERT_EQ(engine.stepsThisFrame(), 0);
  // Still zero: the force is held back until a step integrates it.
  EXPECT_EQ(rb->GetVelocity().x, 0.0f);
  engine.Frame(kDt * 0.5);
  ASSERT_EQ(engine.stepsThisFrame(), 1);
  // With mass 1 the force gives 3 × 0.02 = 0.06 m/s. A force dropped by the frames without a step
  // would leave 0.
  EXPECT_NEAR(rb->GetVelocity().x, 3.0f * kDt, 1e-6f);
}

TEST_F(PhysicsComponents, MassAndCenterOfMassSurviveAddingAndRemovingColliders) {
  Node* v = Vessel({0, 50}, {{0, 0}, {0, 1}});
  auto* rb = v->GetComponent<Rigidbody>();
  rb->SetMass(7);
  rb->SetCenterOfMass({0, 0.5f});
  engine.Frame(kDt);
  Node* extra = Node::Create("Extra", v);
  // Placed well off to the side, so a mass centre recomputed from the shapes would visibly shift
  // in x.
  extra->SetLocalPosition({3, 0, 0});
  extra->AddComponent<CircleCollider>();
  engine.Frame(kDt);
  EXPECT_EQ(rb->body()->Shapes().size(), 3u);
  EXPECT_FLOAT_EQ(rb->body()->GetMass(), 7);
  EXPECT_EQ(rb->body()->GetCenterOfMass(), (Vec2{0, 0.5f}));
  DestroyImmediate(extra);
  engine.Frame(kDt);
  EXPECT_EQ(rb->body()->Shapes().size(), 2u);
  EXPECT_FLOAT_EQ(rb->body()->GetMass(), 7);
  EXPECT_EQ(rb->GetWorldCenterOfMass(), v->TransformPoint({0, 0.5f, 0}).xy());
}

TEST_F(PhysicsComponents, ImpactAtSixMetresPerSecondReportsItToPartAndBody) {
  // The part's underside starts 0.1 above the ground. At 6 m/s one step covers 0.12, so contact
  // falls within the single step run below.
  Node* v = Vessel({0, 0.6f});
  Node* part = v->child(0);
  auto* onPart = part->AddComponent<Listener>();
  auto* onBody = v->AddComponent<Listener>();
  engine.Frame(0);  // bodies and shapes in place
  v->GetComponent<Rigidbody>()->SetVelocity({0, -6});
  Steps(1);
  ASSERT_EQ(onPart->enters.size(), 1u);
  const Collision& c = onPart->enters[0];
  // The ground is at rest, so 0 − (−6) = 6. The value has to be taken before the solver stops the
  // part, or it would be near zero.
  EXPECT_NEAR(c.relativeVelocity.y, 6.0f, 0.01f);  // ground − part
  EXPECT_NEAR(c.relativeVelocity.SqrLength(), 36.0f, 0.1f);
  EXPECT_NEAR(c.normal.y, 1.0f, 1e-4f);
  EXPECT_EQ(c.collider, part->GetComponent<Collider>());
  EXPECT_EQ(c.otherCollider, ground->GetComponent<Collider>());
  EXPECT_EQ(c.rigidbody, v->GetComponent<Rigidbody>());
  // The ground's collider has no Rigidbody above it, so handlers must expect null here.
  EXPECT_EQ(c.otherRigidbody, nullptr);
  EXPECT_EQ(onBody->enters.size(), 1u);
}

TEST_F(PhysicsComponents, BeginThenStayReportsAndAHandlerThatDestroysTheBody) {
  Node* v = Vessel({0, 0.5f}, {{-1, 0}, {1, 0}});  // two parts on the ground
  v->AddComponent<Gravity>();
  auto* left = v->child(0)->AddComponent<Listener>();
  auto* right = v->child(1)->AddComponent<Listener>();
  // The parts start touching the ground, so the first step reports an enter and the next two a
  // stay.
  Steps(3);
  EXPECT_EQ(left->enters.size(), 1u);
  EXPECT_EQ(left->stays.size(), 2u);
  EXPECT_EQ(right->enters.size(), 1u);
  EXPECT_EQ(right->stays.size(), 2u);

  // The first handler of the step destroys the vessel at once: the other part's report
  // of the same step is skipped, and a body made in the handler works.
  int stays = 0;
  Node* made = nullptr;
  // Installed on both parts because the order of their reports is not fixed. Whichever comes first
  // destroys the vessel, and the count of 1 below proves that the other was not delivered.
  auto destroy = [&](const Collision&) {
    ++stays;
    made = Vessel({10, 0.5f});
    DestroyImmediate(v);  // last: this handler goes with it
  };
  left->onStay = destroy;
  right->onStay = destroy;
  Steps(1);
  EXPECT_EQ(stays, 1);
  ASSERT_NE(made, nullptr);
  // The replacement was created in the middle of event delivery. Resting at the right height shows
  // that its body and shape were registered properly.
  made->AddComponent<Gravity>();
  Steps(20);
  EXPECT_NEAR(made->worldPosition().y, 0.5f, 0.02f);
}

TEST_F(PhysicsComponents, DeactivatedCollidersLeaveAndComeBack) {
  Node* v = Vessel({0, 5}, {{0, 0}, {2, 0}});
  engine.Frame(kDt);
  Node* second = v->child(1);
  EXPECT_NE(physics.OverlapPoint({2, 5}, ~0u), nullptr);
  second->SetActive(false);
  // Asked with no frame in between, so queries must take up the change at once.
  EXPECT_EQ(physics.OverlapPoint({2, 5}, ~0u), nullptr);
  EXPECT_EQ(v->GetComponent<Rigidbody>()->body()->Shapes().size(), 1u);
  // Moved while inactive, so the collider has to return at x = 3 and not at its old place.
  second->SetLocalPosition({3, 0, 0});
  second->SetActive(true);
  EXPECT_EQ(physics.OverlapPoint({3, 5}, ~0u), second->GetComponent<Collider>());
  // An inactive vessel leaves the simulation.
  v->SetActive(false);
  EXPECT_EQ(physics.OverlapPoint({0, 5}, ~0u), nullptr);
}

TEST_F(PhysicsComponents, MovingAPartUnderAnotherBodyKeepsItsWorldPose) {
  Node* a = Vessel({0, 10}, {{0, 0}, {1.5f, 0.5f}}, 30);
  Node* b = Vessel({6, 12}, {{0, 0}}, -45);
  Node* part = a->child(1);
  // Unmirrored, the box would span x from −0.25 to 0.75 around the part. The first two probes, at
  // 0.7 and −0.7, swap their answers if the mirroring is lost.
  part->SetLocalScale({-1, 1, 1});  // mirrored parts move too
  auto* box = part->GetComponent<BoxCollider>();
  box->SetSize({1, 0.5f});
  box->SetOffset({0.25f, 0});
  engine.Frame(0);
  // Probes around the part, in its vessel's frame: mirrored, the box reaches from
  // x − 0.75 to x + 0.25.
  const Vec2 probes[] = {{0.7f, 0.2f}, {-0.7f, 0.2f}, {0.2f, -0.2f}, {-0.74f, 0.24f}, {-0.8f, 0}};
  std::vector<Vec2> world;
  // Fixed as world points before the move, so the same places are tested again afterwards. The
  // part's own scale is left out because the probes are given in the vessel's axes.
  for (Vec2 p : probes) world.push_back(a->TransformPoint(part->localPosition() + Vec3(p)).xy());
  auto hits = [&] {
    std::vector<bool> inside;
    // Compares with this very box, so a hit on another part counts as a miss.
    for (Vec2 w : world) inside.push_back(physics.OverlapPoint(w, ~0u) == box);
    return inside;
  };
  std::vector<bool> before = hits();
  EXPECT_EQ(before, (std::vector<bool>{false, true, true, true, false}));

  // The parents stand at 30° and −45°, so keeping the world pose means a new local angle of 75° as
  // well as a new position.
  part->SetParent(b, true);
  EXPECT_EQ(hits(), before);
  EXPECT_EQ(box->attachedRigidbody(), b->GetComponent<Rigidbody>());
  EXPECT_EQ(a->GetComponent<Rigidbody>()->body()->Shapes().size(), 1u);
  EXPECT_EQ(b->GetComponent<Rigidbody>()->body()->Shapes().size(), 2u);
}

TEST_F(PhysicsComponents, BodyAt2500MetresPerSecondKeepsItsSpeed) {
  Node* v = Vessel({0, 100});
  engine.Frame(0);
  auto* rb = v->GetComponent<Rigidbody>();
  rb->SetVelocity({2500, 0});
  // The body covers 50 m per step, 5000 m in total. It runs 100 m above the ground, so nothing can
  // slow it.
  Steps(100);
  EXPECT_FLOAT_EQ(rb->GetVelocity().x, 2500);
  EXPECT_NEAR(v->worldPosition().x, 5000.0f, 0.5f);
}

TEST_F(PhysicsComponents, RayCastsAndContactsByLayerName) {
  int hitbox = layers::FromName("Part Hitbox");
  int terrain = layers::FromName("Celestial Body");
  ASSERT_GE(hitbox, 0);
  Node* v = Vessel({0, 0.5f});
  v->AddComponent<Gravity>();
  // Sits on the part itself with a box of the same default size, so the trigger overlaps the
  // ground's surface just as the part does.
  Node* tap = Node::Create("Hitbox", v->child(0));
  tap->SetLayer(hitbox);
  auto* tapBox = tap->AddComponent<BoxCollider>();
  tapBox->SetTrigger(true);
  Steps(5);

  // The tap ray: 0.01 m upwards from inside the part.
  std::vector<RaycastHit> hits;
  // The origin lies inside the hitbox, so the hit has distance 0 instead of being missed for want
  // of an edge to cross.
  physics.RayCastAll({0.1f, 0.6f}, {0, 1}, 0.01f, layers::Mask(hitbox), hits);
  ASSERT_EQ(hits.size(), 1u);
  EXPECT_EQ(hits[0].collider, tapBox);
  EXPECT_EQ(hits[0].distance, 0.0f);
  EXPECT_EQ(hits[0].rigidbody, v->GetComponent<Rigidbody>());
  // Straight down onto the terrain, past the part.
  auto down = physics.RayCast({3, 10}, {0, -1}, 100, layers::Mask(terrain));
  ASSERT_TRUE(down);
  EXPECT_NEAR(down->distance, 10.0f, 1e-3f);

  // Hitboxes touch nothing; the part itself rests on the terrain.
  ContactPoint contacts[5];
  int n = v->GetComponent<Rigidbody>()->GetContacts(contacts);
  // One entry although two colliders are down there: the trigger must not be counted.
  ASSERT_EQ(n, 1);
  EXPECT_EQ(contacts[0].otherLayer, terrain);
  EXPECT_EQ(contacts[0].collider, v->child(0)->GetComponent<Collider>());
}

TEST_F(PhysicsComponents, TeleportsGoBothWays) {
  Node* v = Vessel({0, 20});
  engine.Frame(kDt);
  auto* rb = v->GetComponent<Rigidbody>();
  rb->SetPosition({5, 25});
  // No frame has run since SetPosition, so the node must be updated by the call itself.
  EXPECT_EQ(v->worldPosition().xy(), (Vec2{5, 25}));
  v->SetLocalPose({-7, 30, 0}, 90);  // moved by the game, e.g. the floating origin
  EXPECT_EQ(rb->GetPosition(), (Vec2{-7, 30}));  // seen at once, before any step
  engine.Frame(kDt);
  EXPECT_NEAR(rb->GetPosition().x, -7, 1e-4f);
  EXPECT_NEAR(rb->GetRotation(), 90, 1e-3f);

  // A static collider without a body (a terrain chunk) follows its node.
  ground->SetLocalPosition({2000, -1, 0});
  EXPECT_EQ(physics.OverlapPoint({0, -0.5f}, ~0u), nullptr);
  EXPECT_EQ(physics.OverlapPoint({2000, -0.5f}, ~0u), ground->GetComponent<Collider>());
}

TEST_F(PhysicsComponents, BodyTypeSwitchesAtRunTime) {
  Node* v = Vessel({0, 30}, {{0, 0}, {0, 1}});
  auto* rb = v->GetComponent<Rigidbody>();
  rb->SetMass(4);
  rb->SetCenterOfMass({0, 0.5f});
  engine.Frame(kDt);
  rb->SetVelocity({0, 10});
  rb->SetBodyType(Rigidbody::BodyType::Static);  // on rails: the game moves it
  Steps(5);
  // The upward 10 m/s set before the switch would have lifted it by 1 m in five steps, so exact
  // equality shows that a static body ignores it.
  EXPECT_EQ(v->worldPosition().y, 30.0f);
  v->SetLocalPosition({0, 40, 0});
  rb->SetBodyType(Rigidbody::BodyType::Dynamic);  // back to real time
  // Set after the switch back, because a static body has no velocity to carry over.
  rb->SetVelocity({0, -5});
  Steps(1);
  // One step at −5 m/s moves it 0.1 down from the new height of 40, which shows that the move made
  // while static was taken up.
  EXPECT_NEAR(v->worldPosition().y, 40 - 5 * kDt, 1e-4f);
  EXPECT_FLOAT_EQ(rb->body()->GetMass(), 4);
  EXPECT_EQ(rb->body()->GetCenterOfMass(), (Vec2{0, 0.5f}));
}

TEST_F(PhysicsComponents, TriggersReportToTheirNodes) {
  Node* zone = Node::Create("Zone");
  zone->SetLocalPosition({0, 10, 0});
  auto* box = zone->AddComponent<BoxCollider>();
  box->SetTrigger(true);
  box->SetSize({4, 4});
  auto* heard = zone->AddComponent<Listener>();
  // Dropped into the middle of the zone without gravity, so it stays inside for all three steps:
  // one enter, then two stays.
  Vessel({0, 10});
  Steps(3);
  EXPECT_EQ(heard->triggerEnters.size(), 1u);
  EXPECT_EQ(heard->triggerStays.size(), 2u);
  EXPECT_TRUE(heard->enters.empty());
}

// Builds the scene in an engine of its own, so that two calls share no world state. Five tilted
// vessels of rising mass fall onto a ridge peaking at (0, 3), which mixes rotation, sliding and
// contacts between bodies. The result holds six floats per body and is read before the engine goes
// out of scope.
std::vector<float> RunScene() {
  Engine engine;
  engine.AddSystem<PhysicsSystem>();
  Node* ground = Node::Create("Ground");
  ground->AddComponent<PolygonCollider>()->SetPaths({{{-50, 0}, {50, 0}, {50, 1}, {10, 1}, {0, 3}, {-50, 1}}});
  std::vector<Rigidbody*> bodies;
  for (int i = 0; i < 5; ++i) {
    Node* v = Node::Create("Vessel");
    v->SetLocalPose({float(i) * 1.3f - 3, 5.0f + float(i)}, float(i) * 17);
    auto* rb = v->AddComponent<Rigidbody>();
    rb->mass = 1.0f + float(i);
    v->AddComponent<Gravity>();
    for (int k = 0; k < 3; ++k) {
      Node* part = Node::Create("Part", v);
      part->SetLocalPosition({0, float(k) * 0.8f, 0});
      part->AddComponent<BoxCollider>()->SetSize({0.6f + float(k) * 0.1f, 0.8f});
    }
    bodies.push_back(rb);
  }
  engine.RunFrames(150, kDt);
  std::vector<float> state;
  for (Rigidbody* rb : bodies) {
    Vec3 p = rb->node()->worldPosition();
    state.insert(state.end(), {p.x, p.y, rb->GetRotation(), rb->GetVelocity().x, rb->GetVelocity().y,
                               rb->GetAngularVelocity()});
  }
  return state;
}

TEST(PhysicsDeterminism, SameSceneTwiceGivesBitIdenticalStates) {
  std::vector<float> a = RunScene(), b = RunScene();
  // Must hold before the comparison, since memcmp reads a.size() floats from both buffers.
  ASSERT_EQ(a.size(), b.size());
  // Stricter than ==: even 0 and −0 count as different.
  EXPECT_EQ(std::memcmp(a.data(), b.data(), a.size() * sizeof(float)), 0);
}

// The scene's final state as recorded, so that a change of behaviour across commits shows. A change
// that is meant to move bodies (a solver setting, a new force, another Box2D) changes the hash:
// check that the new motion is the intended one, then record the hash this test prints.
TEST(PhysicsDeterminism, FixedSceneEndsInTheRecordedState) {
  const std::vector<float> state = RunScene();
  // Widening float to double is exact, so the hash still reflects each bit of the state.
  const std::vector<double> values(state.begin(), state.end());
  EXPECT_EQ(apsis::testing::StateHash(values), "687f933e2cdf4823") << "the final state changed";
}

}  // namespace
}  // namespace apsis::engine
