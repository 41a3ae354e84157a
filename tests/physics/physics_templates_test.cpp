/*
 * Builds physics objects from JSON templates and checks the bodies and shapes that result. The
 * physics types are registered first, then the text is parsed and instantiated inside a running
 * engine. One test probes a well-formed vessel with point queries, and the other feeds in unusable
 * values and expects empty shapes instead of a failure.
 */
#include <gtest/gtest.h>

#include "engine/layers.hpp"
#include "engine/log.hpp"
#include "engine/object.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/physics_system.hpp"
#include "engine/physics/physics_types.hpp"
#include "engine/physics/rigidbody.hpp"
#include "engine/registry.hpp"
#include "engine/templates.hpp"

namespace apsis::engine {
namespace {

constexpr const char* kVessel = R"({
  "name": "Vessel", "position": {"x": 10, "y": 20},
  "components": [{"type": "Rigidbody", "fields": {"bodyType": 0, "mass": 3.5, "centerOfMass": {"x": 0.5, "y": 1}}}],
  "children": [
    {"name": "Tank", "layer": "Parts", "components": [{"type": "PolygonCollider", "fields": {
      "paths": [[{"x": 0, "y": 0}, {"x": 2, "y": 0}, {"x": 2, "y": 1}, {"x": 1, "y": 1}, {"x": 1, "y": 2}, {"x": 0, "y": 2}]],
      "offset": {"x": -1, "y": 0}}}]},
    {"name": "Hitbox", "layer": "Part Hitbox", "components": [{"type": "BoxCollider", "fields": {
      "size": {"x": 4, "y": 4}, "offset": {"x": 0, "y": 1}, "isTrigger": true}}]},
    {"name": "Wheel", "position": {"x": 5, "y": 0}, "components": [{"type": "CircleCollider", "fields": {
      "radius": 0.75, "offset": {"x": 0, "y": 0.25}, "isTrigger": false}}]}
  ]})";

TEST(PhysicsTemplates, VesselFromTemplateHasItsBodyAndShapes) {
  RegisterPhysicsTypes(Registry::Get());
  Engine engine;
  PhysicsSystem& physics = engine.AddSystem<PhysicsSystem>();
  std::vector<std::string> problems;
  auto tpl = Template::Parse(kVessel, "Vessel", &problems);
  ASSERT_TRUE(tpl);
  // The message is evaluated only when the check fails, when the list has a first entry.
  EXPECT_TRUE(problems.empty()) << problems.front();
  Node* vessel = tpl->Instantiate();

  auto* rb = vessel->GetComponent<Rigidbody>();
  ASSERT_NE(rb, nullptr);
  EXPECT_FLOAT_EQ(rb->body()->GetMass(), 3.5f);
  // Body position (10, 20) plus the template's local centre (0.5, 1).
  EXPECT_EQ(rb->GetWorldCenterOfMass(), (Vec2{10.5f, 21}));
  Collider* tank = vessel->child(0)->GetComponent<PolygonCollider>();
  Collider* hitbox = vessel->child(1)->GetComponent<BoxCollider>();
  Collider* wheel = vessel->child(2)->GetComponent<CircleCollider>();
  // With its offset the L covers x 9 to 11 and y 20 to 22, minus the square from (10, 21) to (11,
  // 22) that holds this point. The hitbox spans 8 to 12 by 19 to 23.
  EXPECT_EQ(physics.OverlapPoint({10.5f, 21.5f}, ~0u), hitbox);  // the L's notch: only the hitbox
  EXPECT_EQ(physics.OverlapPoint({10.5f, 21.5f}, layers::Mask(layers::FromName("Parts"))), nullptr);
  EXPECT_EQ(physics.OverlapPoint({9.5f, 20.5f}, layers::Mask(layers::FromName("Parts"))), tank);
  // The offset puts the circle's centre at y = 20.25 and its top at 21. Without the offset the top
  // would be 20.75 and this point would miss.
  EXPECT_EQ(physics.OverlapPoint({15, 20.9f}, ~0u), wheel);
  EXPECT_TRUE(hitbox->shape()->IsTrigger());
  EXPECT_EQ(wheel->attachedRigidbody(), rb);
  EXPECT_EQ(rb->body()->Shapes().size(), 3u);
}

TEST(PhysicsTemplates, BadFieldValuesAreMadeHarmless) {
  RegisterPhysicsTypes(Registry::Get());
  Engine engine;
  PhysicsSystem& physics = engine.AddSystem<PhysicsSystem>();
  std::vector<std::string> logged;
  // The sink writes to a local vector by reference, so it is removed below before that vector goes
  // away.
  SetLogSink([&](LogLevel, const std::string& line) { logged.push_back(line); });
  auto tpl = Template::Parse(R"({"name": "Odd", "components": [{"type": "Rigidbody", "fields": {"bodyType": 7}}],
    "children": [
      {"name": "A", "components": [{"type": "CircleCollider", "fields": {"radius": -2}}]},
      {"name": "B", "components": [{"type": "BoxCollider", "fields": {"size": {"x": 0, "y": 3}}}]},
      {"name": "C", "components": [{"type": "PolygonCollider", "fields": {"paths": [[{"x": 0, "y": 0}, {"x": 1, "y": 1}], "junk", []]}}]}
    ]})", "Odd");
  ASSERT_TRUE(tpl);
  Node* odd = tpl->Instantiate();
  engine.RunFrames(3, 0.02);
  SetLogSink(nullptr);
  auto* rb = odd->GetComponent<Rigidbody>();
  EXPECT_EQ(rb->GetBodyType(), Rigidbody::BodyType::Dynamic);
  // One line in total, even after three steps: a bad value must not be logged again in each frame.
  EXPECT_EQ(logged.size(), 1u);
  // The colliders still own a shape object, so other code can use it without a null check; it just
  // holds no fixtures.
  for (auto* c : odd->GetComponentsInChildren<Collider>()) EXPECT_EQ(c->shape()->FixtureCount(), 0u);
  EXPECT_EQ(physics.OverlapPoint({0, 0}, ~0u), nullptr);
}

}  // namespace
}  // namespace apsis::engine
