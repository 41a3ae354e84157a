/*
 * Tests the physics world directly, without engine or nodes: bodies, shapes, stepping, contact
 * events, ray casts and layers. A small helper struct supplies a world with a static ground and
 * functions to add boxes. The world has no gravity, so tests that need it change the velocity
 * before each step. Events are read after each step, and several tests rely on how one step is
 * split into sub-steps for fast bodies.
 */
#include "engine/physics/internal/physics_world.hpp"

#include <gtest/gtest.h>

#include <cstring>

namespace apsis::engine::physics {
namespace {

constexpr float kDt = 0.02f;

// A fresh world per test, with a static ground 200 wide whose top is at y = 0. The bodies and
// shapes are created by the world and handled here as plain pointers.
struct World {
  PhysicsWorld world;
  PhysicsBody* ground = nullptr;

  World() {
    ground = world.CreateBody(BodyType::Static, {0, -1}, 0);
    Box(ground, {200, 2});
  }
  PhysicsShape* Box(PhysicsBody* body, Vec2 size, Vec2 offset = {}, int layer = 0) {
    PhysicsShape* s = world.CreateShape();
    s->SetLayer(layer);
    s->SetBox(size, offset);
    // Attached with an identity transform after layer and size are set, so the offset alone places
    // the box on its body.
    s->Attach(body, {});
    return s;
  }
  PhysicsBody* DynamicBox(Vec2 at, float mass = 1) {
    PhysicsBody* b = world.CreateBody(BodyType::Dynamic, at, 0);
    Box(b, {1, 1});
    // Mass and centre are set once the box is on, and they take the place of what the shape would
    // give.
    b->SetMass(mass);
    b->SetCenterOfMass({});
    return b;
  }
  // Gravity as the game applies it: a velocity change before every step.
  void StepWithGravity(PhysicsBody* b, int steps) {
    for (int i = 0; i < steps; ++i) {
      b->SetVelocity(b->GetVelocity() - Vec2{0, 9.8f * kDt});
      world.Step(kDt);
    }
  }
};

TEST(PhysicsWorld, DroppedBoxComesToRestOnGround) {
  World w;
  PhysicsBody* box = w.DynamicBox({0, 3});
  w.StepWithGravity(box, 300);
  EXPECT_NEAR(box->GetPosition().y, 0.5f, 0.02f);
  EXPECT_NEAR(box->GetVelocity().y, 0.0f, 0.25f);  // one step of gravity at most
  EXPECT_NEAR(box->GetRotation(), 0.0f, 0.1f);
}

TEST(PhysicsWorld, MassAndCenterOfMassStayAsSetThroughShapeChanges) {
  World w;
  PhysicsBody* b = w.world.CreateBody(BodyType::Dynamic, {0, 10}, 0);
  w.Box(b, {1, 1});
  b->SetMass(5);
  b->SetCenterOfMass({0.25f, -0.5f});
  // Kept to show that adding and removing a shape leads back to the same inertia: mass and centre
  // are fixed by the caller, but the inertia follows the shapes.
  float inertiaOne = b->GetInertia();

  PhysicsShape* extra = w.Box(b, {1, 1}, {3, 0});
  EXPECT_FLOAT_EQ(b->GetMass(), 5);
  EXPECT_EQ(b->GetCenterOfMass(), (Vec2{0.25f, -0.5f}));
  EXPECT_GT(b->GetInertia(), inertiaOne);  // the shapes spread out
  w.world.DestroyShape(extra);
  EXPECT_FLOAT_EQ(b->GetMass(), 5);
  EXPECT_EQ(b->GetCenterOfMass(), (Vec2{0.25f, -0.5f}));
  EXPECT_NEAR(b->GetInertia(), inertiaOne, inertiaOne * 1e-4f);
  // Unit square scaled to 5 kg, moved to the set centre: 5/6 + 5 × (0.25² + 0.5²).
  EXPECT_NEAR(inertiaOne, 5.0f / 6.0f + 5.0f * 0.3125f, 1e-3f);

  // Switching the type keeps them too, and the world centre follows.
  b->SetType(BodyType::Static);
  b->SetType(BodyType::Dynamic);
  EXPECT_FLOAT_EQ(b->GetMass(), 5);
  // Body at (0, 10) plus the local centre (0.25, −0.5).
  EXPECT_EQ(b->GetWorldCenterOfMass(), (Vec2{0.25f, 9.5f}));
  w.world.Step(kDt);
  EXPECT_EQ(b->GetPosition(), (Vec2{0, 10}));  // no gravity in the world
}

TEST(PhysicsWorld, ForcesAccumulateUntilTheNextStep) {
  World w;
  PhysicsBody* b = w.DynamicBox({0, 50}, 2);
  b->AddForce({10, 0});  // added with no step in between, as in a frame without one
  b->AddForce({10, 0});
  w.world.Step(kDt);
  // Both forces count: 20 / 2 × 0.02 = 0.2 m/s.
  EXPECT_NEAR(b->GetVelocity().x, 20.0f / 2.0f * kDt, 1e-5f);
  w.world.Step(kDt);  // and then they are gone
  EXPECT_NEAR(b->GetVelocity().x, 20.0f / 2.0f * kDt, 1e-5f);

  // Off the centre of mass a force also turns the body; an impulse acts at once.
  b->AddForceAtPosition({0, 10}, b->GetWorldCenterOfMass() + Vec2{1, 0});
  w.world.Step(kDt);
  EXPECT_GT(b->GetAngularVelocity(), 0.0f);
  b->AddImpulse({0, 4});
  // The force step gave 10 / 2 × 0.02 = 0.1 m/s, and the impulse adds 4 / 2 = 2 with no step in
  // between.
  EXPECT_NEAR(b->GetVelocity().y, 10.0f / 2.0f * kDt + 2.0f, 1e-4f);
}

TEST(PhysicsWorld, ImpactReportsRelativeVelocityBeforeTheSolver) {
  // Fast impacts too: they are caught by sub-steps and Box2D's time of impact.
  for (float speed : {6.0f, 300.0f, 2500.0f}) {
    SCOPED_TRACE(speed);
    World w;
    // The gap under the box is 0.05 + speed × 0.01, and one step covers speed × 0.02. At 6 m/s
    // that is 0.11 against 0.12, at 2500 m/s it is 25.05 against 50, so each speed reaches the
    // ground within the step.
    PhysicsBody* box = w.DynamicBox({0, 0.55f + speed * kDt * 0.5f});  // lands mid-step
    box->SetVelocity({0, -speed});
    w.world.Step(kDt);
    int begins = 0;
    for (const ContactEvent& e : w.world.Events()) {
      if (e.kind != ContactEvent::Kind::Begin) continue;
      ++begins;
      // Either shape can be A or B. Velocity and normal are both given from A towards B, so they
      // are flipped together when the box is A.
      bool boxIsB = w.world.FindShape(e.shapeB)->GetBody() == box;
      Vec2 rel = boxIsB ? e.relativeVelocity : -e.relativeVelocity;  // box − ground
      EXPECT_NEAR(rel.y, -speed, speed * 1e-3f);
      Vec2 normalToBox = boxIsB ? e.normal : -e.normal;
      EXPECT_NEAR(normalToBox.y, 1.0f, 1e-4f);
      EXPECT_NEAR(e.points[0].y, 0.0f, 0.15f);
    }
    // Sub-steps may touch and solve several times, yet the pair must be reported as one begin.
    EXPECT_EQ(begins, 1);
    EXPECT_GT(box->GetVelocity().y, -1.0f);  // the solver did stop it
    EXPECT_NEAR(box->GetPosition().y, 0.5f, 0.05f);

    // Afterwards one stay per step for the touching pair, whatever the sub-steps.
    for (int step = 0; step < 3; ++step) {
      w.StepWithGravity(box, 1);
      int stays = 0;
      for (const ContactEvent& e : w.world.Events()) stays += e.kind == ContactEvent::Kind::Stay;
      EXPECT_EQ(stays, 1);
    }
  }
}

TEST(PhysicsWorld, TriggersReportBeginThenStayAndDoNotPush) {
  World w;
  PhysicsBody* zone = w.world.CreateBody(BodyType::Static, {0, 5}, 0);
  PhysicsShape* trigger = w.Box(zone, {4, 4});
  trigger->SetTrigger(true);
  PhysicsBody* box = w.DynamicBox({0, 5});
  std::vector<ContactEvent::Kind> kinds;
  for (int i = 0; i < 3; ++i) {
    w.world.Step(kDt);
    for (const ContactEvent& e : w.world.Events()) kinds.push_back(e.kind);
  }
  using K = ContactEvent::Kind;
  // A single begin although the box starts inside the zone, and the exact position below shows
  // that the overlap causes no push.
  EXPECT_EQ(kinds, (std::vector<K>{K::TriggerBegin, K::TriggerStay, K::TriggerStay}));
  EXPECT_EQ(box->GetPosition(), (Vec2{0, 5}));
}

TEST(PhysicsWorld, RayCastsByMaskIncludingFromInsideAShape) {
  World w;  // ground on layer 0, its top at y = 0
  PhysicsBody* b = w.world.CreateBody(BodyType::Static, {0, 5}, 0);
  PhysicsShape* onLayer3 = w.Box(b, {2, 2}, {}, 3);
  PhysicsShape* circle = w.world.CreateShape();
  circle->SetLayer(4);
  // The offset of 5 adds to the body's height of 5, which puts the circle at y = 10, clear of the
  // box on the same body.
  circle->SetCircle(0.5f, {0, 5});
  circle->Attach(b, {});

  std::vector<RayHit> hits;
  // The direction has length 2 on purpose: the distances below are in metres, so it must be
  // normalised first. From y = 20 the circle's top at 10.5 is 9.5 away and the box's top at 6 is
  // 14 away.
  w.world.RayCastAll({0, 20}, {0, -2}, 100, 0xFFFFFFFFu, hits);
  ASSERT_EQ(hits.size(), 3u);
  EXPECT_EQ(hits[0].shape, circle);
  EXPECT_NEAR(hits[0].distance, 9.5f, 1e-3f);  // circle at (0, 10)
  EXPECT_EQ(hits[1].shape, onLayer3);
  EXPECT_NEAR(hits[1].distance, 14.0f, 1e-3f);
  EXPECT_NEAR(hits[2].point.y, 0.0f, 1e-3f);
  EXPECT_NEAR(hits[2].normal.y, 1.0f, 1e-4f);

  // Masks leave layers out; a short ray from inside the box hits it at 0.
  w.world.RayCastAll({0, 20}, {0, -1}, 100, 1u << 3 | 1u, hits);
  ASSERT_EQ(hits.size(), 2u);
  EXPECT_EQ(hits[0].shape, onLayer3);
  auto inside = w.world.RayCast({0.5f, 5}, {0, 1}, 0.01f, 1u << 3);
  ASSERT_TRUE(inside);
  EXPECT_EQ(inside->shape, onLayer3);
  EXPECT_EQ(inside->distance, 0.0f);
  EXPECT_FALSE(w.world.RayCast({0.5f, 5}, {0, 1}, 0.01f, 1u << 5));
  EXPECT_FALSE(w.world.RayCast({0, 20}, {0, 1}, 100, 0xFFFFFFFFu));  // pointing away

  EXPECT_EQ(w.world.OverlapPoint({0.9f, 5.9f}, 0xFFFFFFFFu), onLayer3);
  // The point is inside the box, but mask 1 admits layer 0 alone.
  EXPECT_EQ(w.world.OverlapPoint({0.9f, 5.9f}, 1u), nullptr);
  EXPECT_EQ(w.world.OverlapPoint({3, 5}, 0xFFFFFFFFu), nullptr);
}

TEST(PhysicsWorld, LayerMatrixDecidesWhoCollides) {
  World w;
  // Set as (0, 2) and read back as (2, 0) below, because the matrix has to be symmetric.
  w.world.SetLayerCollision(0, 2, false);
  PhysicsBody* passes = w.world.CreateBody(BodyType::Dynamic, {-3, 0.6f}, 0);
  w.Box(passes, {1, 1}, {}, 2);
  PhysicsBody* lands = w.DynamicBox({3, 0.6f});
  passes->SetVelocity({0, -6});
  lands->SetVelocity({0, -6});
  // Ten steps at 6 m/s cover 1.2 m, so the unhindered box goes from 0.6 to about −0.6 while the
  // other is stopped on the ground.
  for (int i = 0; i < 10; ++i) w.world.Step(kDt);
  EXPECT_LT(passes->GetPosition().y, -0.5f);
  EXPECT_GT(lands->GetPosition().y, 0.4f);
  EXPECT_FALSE(w.world.GetLayerCollision(2, 0));
  EXPECT_TRUE(w.world.GetLayerCollision(2, 2));
}

TEST(PhysicsWorld, ContactListNamesTheOtherShape) {
  World w;
  PhysicsBody* box = w.DynamicBox({0, 0.5f});
  w.StepWithGravity(box, 5);
  ContactInfo contacts[5];
  ASSERT_EQ(w.world.GetContacts(box, contacts), 1);
  EXPECT_EQ(contacts[0].other->GetBody(), w.ground);
  EXPECT_NEAR(contacts[0].normal.y, 1.0f, 1e-4f);
  // An empty span must yield 0, so the return value counts the entries written and not the
  // contacts present.
  EXPECT_EQ(w.world.GetContacts(box, std::span<ContactInfo>(contacts, 0)), 0);
}

TEST(PhysicsWorld, FastBodiesKeepTheirSpeedAndStillCollide) {
  World w;
  PhysicsBody* fast = w.DynamicBox({0, 100});
  // This makes 50 m per step. Box2D limits how far a body moves and turns in one of its steps, so
  // the speed survives only if the step is divided.
  fast->SetVelocity({2500, 0});
  fast->SetAngularVelocity(9000);  // 180° per step
  for (int i = 0; i < 100; ++i) w.world.Step(kDt);
  EXPECT_FLOAT_EQ(fast->GetVelocity().x, 2500);
  EXPECT_NEAR(fast->GetPosition().x, 5000.0f, 0.5f);
  EXPECT_FLOAT_EQ(fast->GetAngularVelocity(), 9000);
  // With 34 or more sub-steps the body moves less than 1.5 m in each.
  EXPECT_GE(w.world.LastSubStepCount(), 34);

  PhysicsBody* wall = w.world.CreateBody(BodyType::Static, {30, 50}, 0);
  w.Box(wall, {1, 20});
  PhysicsBody* bullet = w.DynamicBox({0, 50});
  // One step covers 30 m, which would put the box into the wall, and five undivided steps would
  // take it to x = 150.
  bullet->SetVelocity({1500, 0});
  for (int i = 0; i < 5; ++i) w.world.Step(kDt);
  EXPECT_LT(bullet->GetPosition().x, 30.0f);
}

// Two runs of the same scene, compared bit for bit.
std::vector<float> RunScene() {
  World w;
  std::vector<PhysicsBody*> boxes;
  for (int i = 0; i < 6; ++i) {
    // The boxes start 1.1 apart in height, so none overlap at first, and they differ in mass and
    // spin so that the collisions vary.
    PhysicsBody* b = w.DynamicBox({float(i) * 0.7f, 2.0f + float(i) * 1.1f}, 1.0f + float(i));
    b->SetAngularVelocity(float(i) * 30);
    boxes.push_back(b);
  }
  for (int step = 0; step < 200; ++step) {
    for (PhysicsBody* b : boxes) {
      b->SetVelocity(b->GetVelocity() - Vec2{0, 9.8f * kDt});
      // Pushing at a point fixed in the turning body ties the torque to its rotation, so a small
      // difference between runs would grow and show up.
      b->AddForceAtPosition({3, 0}, b->GetWorldPoint({0.3f, 0.4f}));
    }
    w.world.Step(kDt);
  }
  std::vector<float> state;
  for (PhysicsBody* b : boxes) {
    state.insert(state.end(), {b->GetPosition().x, b->GetPosition().y, b->GetRotation(), b->GetVelocity().x,
                               b->GetVelocity().y, b->GetAngularVelocity()});
  }
  return state;
}

TEST(PhysicsWorld, SameSceneTwiceGivesBitIdenticalStates) {
  std::vector<float> a = RunScene(), b = RunScene();
  ASSERT_EQ(a.size(), b.size());
  // Compares bits instead of values, so no rounding difference is tolerated.
  EXPECT_EQ(std::memcmp(a.data(), b.data(), a.size() * sizeof(float)), 0);
}

TEST(PhysicsShape, MirroredAndConcaveOutlinesBecomeValidFixtures) {
  World w;
  PhysicsBody* b = w.world.CreateBody(BodyType::Static, {0, 10}, 0);
  PhysicsShape* s = w.world.CreateShape();
  std::vector<std::vector<Vec2>> paths = {{{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}},  // an L
                                          {{5, 5}, {5, 5}}};                                // junk
  s->SetPolygon(paths, {1, 0});
  s->Attach(b, Affine2::FromTRS({0, 0}, 0, {-1, 1}));  // mirrored in x
  // The L is cut into two convex pieces, and the path of two equal points adds none.
  EXPECT_EQ(s->FixtureCount(), 2u);
  // The offset moves the L to x 1 to 3, and mirroring turns that into −3 to −1. The upright lands
  // on x −2 to −1, and the notch on −3 to −2 above y = 11.
  EXPECT_EQ(w.world.OverlapPoint({-1.5f, 11.5f}, 0xFFFFFFFFu), s);  // the L's upright, mirrored
  EXPECT_EQ(w.world.OverlapPoint({-2.5f, 11.5f}, 0xFFFFFFFFu), nullptr);  // its notch
  EXPECT_EQ(w.world.OverlapPoint({-2.5f, 10.5f}, 0xFFFFFFFFu), s);

  // Attaching again rebuilds the fixtures under the new transform, so the two earlier pieces must
  // be gone.
  s->Attach(b, Affine2::FromTRS({0, 0}, 0, {0, 1}));  // a zero scale leaves nothing to collide
  EXPECT_EQ(s->FixtureCount(), 0u);
  s->SetCircle(-1, {});
  s->Attach(b, {});
  EXPECT_EQ(s->FixtureCount(), 0u);
}

}  // namespace
}  // namespace apsis::engine::physics
