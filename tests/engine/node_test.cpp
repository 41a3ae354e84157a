/*
 * Builds small node trees under a local Engine and checks world transforms through mirrored
 * parents, lookup by name, index and component type, and the version stamps that tell of changes.
 * Each test makes its Engine before any node, because Node::Create is given none. The layer test
 * needs no engine, as layer names are kept apart from it.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/object.hpp"

using namespace apsis::engine;

namespace {

void ExpectNear(Vec3 a, Vec3 b) {
  EXPECT_NEAR(a.x, b.x, 1e-4);
  EXPECT_NEAR(a.y, b.y, 1e-4);
  EXPECT_NEAR(a.z, b.z, 1e-4);
}

TEST(Node, WorldTransformComposesThroughParentsWithMirroring) {
  Engine engine;
  Node* a = Node::Create("a");
  Node* b = Node::Create("b", a);
  a->SetLocalPose({10, 0, 0}, 90);
  a->SetLocalScale({-2, 2, 1});  // mirrored in x
  b->SetLocalPosition({1, 0, 0});
  // (1,0) scaled to (-2,0), turned 90° to (0,-2), moved to (10,-2).
  ExpectNear(b->worldPosition(), {10, -2, 0});
  // The inverse undoes the whole chain: b's own origin comes back as zero, and the same point seen
  // from a is b's local position (1,0,0).
  ExpectNear(b->InverseTransformPoint(b->worldPosition()), {0, 0, 0});
  ExpectNear(a->InverseTransformPoint({10, -2, 0}), {1, 0, 0});
  // Changing the parent moves the child's cached world pose too.
  a->SetLocalPosition({0, 0, 0});
  ExpectNear(b->worldPosition(), {0, -2, 0});

  Node* c = Node::Create("c");
  c->SetLocalPose({5, 5, 0}, 30);
  c->SetLocalScale({1, -1, 1});
  // Under a mirrored parent the kept pose needs a mirrored local scale.
  Affine before = c->worldMatrix();
  // Passing true keeps the world pose. The matrices are compared rather than angle and scale,
  // because a mirrored pose can be split into those in more than one way.
  c->SetParent(b, true);
  Affine after = c->worldMatrix();
  EXPECT_NEAR(after.m00, before.m00, 1e-4);
  EXPECT_NEAR(after.m01, before.m01, 1e-4);
  EXPECT_NEAR(after.m10, before.m10, 1e-4);
  EXPECT_NEAR(after.m11, before.m11, 1e-4);
  ExpectNear(after.t, before.t);
  // Rotation and position are set in world terms under an unmirrored and a mirrored ancestor, as
  // mirroring reverses the sense of a local turn.
  for (Real parentScaleX : {1.0f, -1.0f}) {
    a->SetLocalScale({parentScaleX * 2, 2, 1});
    c->SetWorldRotation(30);
    // remainder folds the difference into -180 to 180, so 390 or -330 degrees also count as 30.
    EXPECT_NEAR(std::remainder(c->worldRotation() - 30, 360.0f), 0, 1e-3) << parentScaleX;
    c->SetWorldPosition({3, 4, 0});
    ExpectNear(c->worldPosition(), {3, 4, 0});
  }
  // Passing false keeps the local values instead, and without a parent those are the world values.
  c->SetParent(nullptr, false);
  ExpectNear(c->worldPosition(), c->localPosition());
}

TEST(Node, LookupByNamePathAndIndexPath) {
  Engine engine;
  Node* root = Node::Create("Root");
  Node* a = Node::Create("A", root);
  Node::Create("Z", root);
  Node* b = Node::Create("B", a);
  Node* c = Node::Create("C", b);
  EXPECT_EQ(root->Find("A/B/C"), c);
  // The engine's path begins with the root's name, while a node's Find starts below the node
  // itself.
  EXPECT_EQ(engine.Find("Root/A/B"), b);
  EXPECT_EQ(root->Find("A/X"), nullptr);
  // Each number picks a child by position: A under Root, then B, then C.
  int path[] = {0, 0, 0};
  EXPECT_EQ(root->FindByIndexPath(path), c);
  // Child 1 is Z, which has no children, so the second step finds nothing.
  int bad[] = {1, 0};
  EXPECT_EQ(root->FindByIndexPath(bad), nullptr);
  EXPECT_EQ(c->Path(), "Root/A/B/C");
  // The order goes from A, Z to Z, A.
  a->SetSiblingIndex(1);
  EXPECT_EQ(root->child(1), a);
  b->SetParent(b);  // refused: a node cannot hold itself
  EXPECT_EQ(b->parent(), a);
  a->SetParent(c);  // refused: c is below a
  EXPECT_EQ(a->parent(), root);
}

TEST(Node, ComponentLookupByType) {
  struct Base : Component {};
  struct Derived : Base {};
  struct Other : Component {};
  Engine engine;
  Node* root = Node::Create("root");
  Node* mid = Node::Create("mid", root);
  Node* leaf = Node::Create("leaf", mid);
  auto* d = root->AddComponent<Derived>();
  auto* b = root->AddComponent<Base>();
  auto* o = leaf->AddComponent<Other>();
  auto* leafBase = leaf->AddComponent<Base>();
  // A lookup for Base also matches Derived, and the component added first wins.
  EXPECT_EQ(root->GetComponent<Base>(), d);
  EXPECT_EQ(root->GetComponents<Base>(), (std::vector<Base*>{d, b}));
  EXPECT_EQ(leaf->GetComponentInParent<Derived>(), d);
  // The search upwards begins at the node itself, so leaf's own Base hides those on root.
  EXPECT_EQ(leaf->GetComponentInParent<Base>(), leafBase);
  EXPECT_EQ(root->GetComponentInChildren<Other>(), o);
  EXPECT_EQ(root->GetComponentsInChildren<Base>(), (std::vector<Base*>{d, b, leafBase}));
  // Searches downwards skip inactive subtrees unless true is passed.
  mid->SetActive(false);
  EXPECT_EQ(root->GetComponentInChildren<Other>(), nullptr);
  EXPECT_EQ(root->GetComponentInChildren<Other>(true), o);
}

TEST(Node, ChangeStampsReachAncestors) {
  Engine engine;
  Node* body = Node::Create("body");
  Node* part = Node::Create("part", body);
  Node* other = Node::Create("other");
  uint64_t bodyT = body->transformVersion(), bodyH = body->hierarchyVersion();
  uint64_t otherH = other->hierarchyVersion();
  part->SetLocalRotation(45);
  // Turning the part leaves the body's own transform stamp alone and raises only its hierarchy
  // stamp.
  EXPECT_EQ(body->transformVersion(), bodyT);
  EXPECT_GT(body->hierarchyVersion(), bodyH);
  EXPECT_EQ(other->hierarchyVersion(), otherH);
  bodyH = body->hierarchyVersion();
  // Component changes count for the ancestors' hierarchy stamp as well, not just movement.
  part->AddComponent<Component>()->SetEnabled(false);
  EXPECT_GT(body->hierarchyVersion(), bodyH);
}

TEST(Layers, NamesRegisterOnce) {
  EXPECT_EQ(layers::FromName("Default"), 0);
  int parts = layers::Register("Parts");
  EXPECT_GT(parts, 0);
  EXPECT_EQ(layers::Register("Parts"), parts);
  EXPECT_EQ(layers::Name(parts), "Parts");
  EXPECT_EQ(layers::FromName("Nope"), -1);
  // The mask has the single bit at the layer's number, so layer 3 would give 8.
  EXPECT_EQ(layers::Mask(parts), 1u << parts);
}

}  // namespace
