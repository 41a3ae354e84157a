/*
 * Checks a walk down a node tree by child index and the shift of a point from one depth to another
 * as the main camera sees it.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/engine.hpp"
#include "engine/log.hpp"
#include "engine/node.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/screen.hpp"
#include "parts/scene_utility.hpp"

namespace apsis {
namespace {

using engine::Node;

TEST(SceneUtility, GetByPathWalksChildIndices) {
  engine::Engine engine;
  Node* root = Node::Create("root");
  Node* a = Node::Create("a", root);
  Node::Create("b", root);
  Node* a0 = Node::Create("a0", a);
  // Index 0 leads from root to a, then to a0; a has one child, so the 3 in bad fails at the second
  // step.
  const std::vector<int> good = {0, 0}, empty = {}, bad = {0, 3};
  EXPECT_EQ(Utility::GetByPath(root, good, false), a0);
  EXPECT_EQ(Utility::GetByPath(root, empty, false), root);
  EXPECT_EQ(Utility::GetByPath(root, bad, false), nullptr);
  std::vector<std::string> lines;
  engine::SetLogSink([&](engine::LogLevel, const std::string& l) { lines.push_back(l); });
  EXPECT_EQ(Utility::GetByPath(root, bad, true), a);  // the node reached so far
  // The sink writes into the local vector by reference, so it is removed before that vector goes
  // out of scope.
  engine::SetLogSink(nullptr);
  EXPECT_EQ(lines, (std::vector<std::string>{"out of range", "0 3"}));
}

TEST(SceneUtility, ToDepthKeepsTheScreenPosition) {
  engine::Engine engine;
  engine::Screen::SetSize(800, 600);
  EXPECT_EQ(Utility::ToDepth({3, 4, 0}, 10), (Vector2{3, 4}));  // no camera
  Node* cam = Node::Create("camera");
  cam->SetLocalPosition({1, 2, -20});
  auto* camera = cam->AddComponent<engine::Camera>();
  camera->isMain = true;
  Vector2 onAxis = Utility::ToDepth({1, 2, 5}, 10);  // straight ahead stays on the axis
  EXPECT_NEAR(onAxis.x, 1, 1e-4);
  EXPECT_NEAR(onAxis.y, 2, 1e-4);
  // Half way to the camera a point's offset from the axis halves.
  Vector2 p = Utility::ToDepth({5, 2, 0}, 10);
  // The point is 20 units from the camera and 4 from its axis; at distance 10 the offset is 2, so
  // x is 1 + 2 = 3.
  EXPECT_NEAR(p.x, 3, 1e-3);
  EXPECT_NEAR(p.y, 2, 1e-3);
}

}  // namespace
}  // namespace apsis
