/*
 * Drops a one-part vessel onto a ground box and checks whether the part is destroyed at speeds
 * just either side of its limit. Drop puts the collider on a child node or on the part's own node,
 * and the two have different limits: 5 m/s and sqrt(30), about 5.48 m/s. Ref::unbreakableParts and
 * g_damageOn switch breaking off; both outlive a test, so the fixture resets them.
 */
#include "core/ref.hpp"
#include "engine/layers.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/physics_system.hpp"
#include "engine/physics/rigidbody.hpp"
#include "flight/part_child_collider.hpp"
#include "flight_fixture.hpp"

namespace apsis::test {
namespace {

// Read by the damage hook, which captures nothing; a case changes this and leaves the hook in
// place.
bool g_damageOn = true;

// A one-part vessel falling onto the ground at a chosen speed.
class PartBreaking : public FlightTest {
 protected:
  PartBreaking() {
    engine.AddSystem<engine::PhysicsSystem>();
    Part::vesselHooks.partToPartDamage = [](const Part&) { return g_damageOn; };
    engine::Node* ground = engine::Node::Create("Ground");
    ground->SetLayer(engine::layers::FromName("Celestial Body"));
    // Centred at -1 and 2 high, so the ground's surface is at y = 0.
    ground->SetLocalPosition({0, -1, 0});
    ground->AddComponent<engine::BoxCollider>()->SetSize({100, 2});
  }
  ~PartBreaking() override {
    Ref::unbreakableParts = false;
    g_damageOn = true;
  }

  // The part's collider on a child (with PartChildCollider) or on the part's root object.
  Part* Drop(bool childCollider, float speed) {
    engine::Node* vessel = engine::Node::Create("Vessel");
    vessel->SetLocalPosition({0, 0.5f, 0});
    auto* body = vessel->AddComponent<engine::Rigidbody>();
    body->mass = 1;
    Part* part = MakePart(data_, {0, 0}, {}, vessel);
    engine::Node* holder = part->node();
    if (childCollider) {
      holder = engine::Node::Create("Collider", part->node());
      holder->AddComponent<PartChildCollider>();
    }
    holder->SetLayer(engine::layers::FromName("Parts"));
    holder->AddComponent<engine::PolygonCollider>()->SetPaths({{{-1, 0}, {1, 0}, {1, 2}, {-1, 2}}});
    engine.Frame(0.02);  // one step: the body and its shapes exist
    body->SetVelocity({0, -speed});
    return part;
  }

  PartData data_ = BoxPart("Tank", 2, 2);
};

TEST_F(PartBreaking, ContactsEitherSideOfTheBreakSpeed) {
  struct Case {
    const char* name;
    bool child;
    float speed;
    bool unbreakable, damageOn, breaks;
  };
  // The own-collider speeds squared are 29.16 and 30.80, close on both sides of 30.
  const Case cases[] = {
      {"child collider just below 5 m/s", true, 4.9f, false, true, false},
      {"child collider just above 5 m/s", true, 5.1f, false, true, true},
      {"own collider below sqrt(30) m/s", false, 5.4f, false, true, false},
      {"own collider above sqrt(30) m/s", false, 5.55f, false, true, true},
      {"unbreakable mode, child collider", true, 20, true, true, false},
      {"unbreakable mode, own collider", false, 20, true, true, false},
      {"inside the no-damage pause", true, 20, false, false, false},
  };
  for (const Case& c : cases) {
    Ref::unbreakableParts = c.unbreakable;
    g_damageOn = c.damageOn;
    Part* part = Drop(c.child, c.speed);
    engine::Handle<Part> handle(part);
    engine::Handle<engine::Node> node(part->node());
    // The half metre to the ground takes about 0.1 s at 4.9 m/s, and 15 steps cover 0.3 s.
    engine.RunFrames(15, 0.02);
    // The handle goes empty when its node is destroyed, which is how a break is seen.
    EXPECT_EQ(!node, c.breaks) << c.name;
    // A survivor would lie where the next vessel has to land.
    if (node) engine.DestroyImmediate(node->parent());
  }
}

}  // namespace
}  // namespace apsis::test
