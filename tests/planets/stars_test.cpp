// The star field: deterministic for a seed, inside its disc, thinned by the noise, and finite
// whatever the noise says.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/engine.hpp"
#include "engine/layers.hpp"
#include "engine/node.hpp"
#include "engine/render/camera.hpp"
#include "planets/stars.hpp"
#include "support/log_capture.hpp"

namespace apsis {
namespace {

class StarField : public ::testing::Test {
 protected:
  // Sets up a field but leaves CreateStars to the test, which can change settings first. Each call
  // makes a new node, so fields made in a loop share no stars.
  stars* Field(int count, float area = 5000) {
    auto* f = engine::Node::Create("Stars")->AddComponent<stars>();
    f->starCount = count;
    f->area = area;
    f->perlinSize = 800;
    f->sizeCurve = engine::Curve::Linear(0, 0.5f, 1, 2);
    f->seed = 7;
    return f;
  }
  static std::vector<engine::Vec3> Positions(const stars& f) {
    std::vector<engine::Vec3> out;
    for (size_t i = 0; i < f.node()->childCount(); ++i) out.push_back(f.node()->child(i)->localPosition());
    return out;
  }
  engine::Engine engine;
};

TEST_F(StarField, SameSeedSameFieldInsideItsArea) {
  stars* f = Field(400);
  f->CreateStars();
  const auto first = Positions(*f);
  // Noise may reject candidates, so the count can fall short of 400; the lower bound keeps the
  // loops below from passing on an almost empty field.
  ASSERT_GT(first.size(), 100u);
  EXPECT_LE(first.size(), 400u);
  for (const auto& p : first) EXPECT_LE(std::hypot(p.x, p.y), 5000.0f);
  for (size_t i = 0; i < f->node()->childCount(); ++i) {
    const float s = f->node()->child(i)->localScale().x;
    EXPECT_GE(s, 0.5f);
    EXPECT_LE(s, 2.0f);
  }
  f->CreateStars();  // rebuilt, not added to
  const auto second = Positions(*f);
  ASSERT_EQ(second.size(), first.size());
  // Compared exactly, not within a tolerance: the same seed must repeat the same positions.
  for (size_t i = 0; i < first.size(); ++i) {
    EXPECT_EQ(first[i].x, second[i].x);
    EXPECT_EQ(first[i].y, second[i].y);
  }
}

TEST_F(StarField, NoiseDecidesWhereStarsGo) {
  const struct {
    float noise;
    int count;
    size_t expected;
  } cases[] = {
      {0.1f, 50, 50},  // below 0.2: every candidate is taken
      {0.9f, 50, 0},   // above 0.8: none ever is, and the field still finishes
      {0.5f, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.noise);
    stars* f = Field(c.count);
    f->noise = [n = c.noise](float, float) { return n; };
    testing::LogCapture log;
    f->CreateStars();
    EXPECT_EQ(f->node()->childCount(), c.expected);
    // A message is expected exactly when the field falls short: 0 of 50 stars logs one, while 0 of
    // 0 stays silent.
    EXPECT_EQ(!log.infos.empty(), c.expected < static_cast<size_t>(c.count));
  }
}

TEST_F(StarField, NonPositiveNoiseScaleIsRefused) {
  // NaN is listed because every ordered comparison with it is false, so a plain "scale <= 0" test
  // would let it through.
  for (float scale : {0.0f, -3.0f, std::nanf("")}) {
    stars* f = Field(20);
    f->perlinSize = scale;
    testing::LogCapture log;
    f->CreateStars();
    EXPECT_EQ(f->node()->childCount(), 0u) << scale;
    EXPECT_FALSE(log.infos.empty());
  }
}

TEST_F(StarField, FollowsTheMainCameraIntoTheLayerItDraws) {
  engine::Node* eye = engine::Node::Create("Main Camera");
  auto* camera = eye->AddComponent<engine::Camera>();
  eye->SetLocalPose({120, -40, -23}, 15);
  stars* f = Field(30);
  f->cameraDepth = 500;
  f->CreateStars();
  const int scaled = engine::layers::Register("Scaled Space");
  // First a camera that draws only this layer, then one that draws everything but it. The stars
  // have to change layer between the two frames to stay visible in both.
  for (const unsigned mask : {engine::layers::Mask(scaled), ~engine::layers::Mask(scaled)}) {
    camera->cullingMask = mask;
    engine.Frame(1.0 / 60);
    EXPECT_EQ(f->node()->localPosition().x, 120);
    // The camera's z plus cameraDepth: -23 + 500.
    EXPECT_EQ(f->node()->localPosition().z, 477);
    EXPECT_FLOAT_EQ(f->node()->localRotation(), 15);
    // Without children the loop below would check nothing and pass.
    ASSERT_GT(f->node()->childCount(), 0u);
    for (std::size_t i = 0; i < f->node()->childCount(); ++i)
      EXPECT_TRUE(mask & engine::layers::Mask(f->node()->child(i)->layer())) << "drawn by the camera";
  }
}

TEST_F(StarField, NoiseStaysInItsRangeAndVaries) {
  // Each starts at the opposite end of the range, so samples between 0 and 1 pull them apart, and
  // a value outside it still shows up in one of them.
  float low = 1, high = 0;
  for (int i = 0; i < 4000; ++i) {
    // Fractional steps keep the samples off the whole-number grid, where gradient noise has the
    // same value at every point.
    const float n = PerlinNoise(i * 0.37f + 100, i * 0.11f + 100);
    low = std::min(low, n);
    high = std::max(high, n);
  }
  EXPECT_GE(low, 0.0f);
  EXPECT_LE(high, 1.0f);
  EXPECT_GT(high - low, 0.5f);
  // Smooth: close points have close values.
  EXPECT_NEAR(PerlinNoise(100.3f, 100.7f), PerlinNoise(100.301f, 100.701f), 0.01f);
}

}  // namespace
}  // namespace apsis
