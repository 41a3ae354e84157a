/*
 * Checks colour grading, first as plain functions and then in a running scene, where the manager
 * writes its values into materials and hangs one on the camera. A scene test changes a field or a
 * static flag, runs a frame and reads the result, because the manager applies changes during the
 * frame. The last tests cover events delayed on the game clock and the stored music switch. Ref's
 * static flags outlive a test, so the scene fixture resets them.
 */
#include "core/post_processing_manager.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "core/custom_event.hpp"
#include "core/music_manager.hpp"
#include "core/ref.hpp"
#include "app/component_types.hpp"
#include "engine/audio/audio.hpp"
#include "engine/engine.hpp"
#include "engine/node.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/material.hpp"
#include "engine/store.hpp"
#include "planets/planet.hpp"
#include "support/temp_folder.hpp"

namespace apsis {
namespace {

using Key = PostProcessingManager::Key;

// Sets the three colour channels and leaves the other fields of the key at their defaults.
Key Colour(float r, float g, float b) {
  Key k;
  k.red = r;
  k.green = g;
  k.blue = b;
  return k;
}

TEST(PostProcessing, MultiplierKeepsBrightnessAndStaysFiniteForBlack) {
  EXPECT_EQ(PostProcessingManager::Multiplier(Colour(1, 1, 1)), (engine::Vec4{1, 1, 1, 1}));
  // Black has luminance 0, and dividing by it would give no finite number, so the neutral
  // multiplier is returned instead.
  EXPECT_EQ(PostProcessingManager::Multiplier(Colour(0, 0, 0)), (engine::Vec4{1, 1, 1, 1}));
  const engine::Vec4 warm = PostProcessingManager::Multiplier(Colour(1, 0.5f, 0.25f));
  // 0.3 + 0.295 + 0.0275 = 0.6225, so red becomes about 1.606 and green about 0.803: the tint
  // stays and the brightness does not change.
  const float l = 0.3f + 0.59f * 0.5f + 0.11f * 0.25f;
  EXPECT_FLOAT_EQ(warm.x, 1 / l);
  EXPECT_FLOAT_EQ(warm.y, 0.5f / l);
  EXPECT_FLOAT_EQ(0.3f * warm.x + 0.59f * warm.y + 0.11f * warm.z, 1);  // same luminance as neutral
}

TEST(PostProcessing, GradientIsReadAtCameraDistancePlusHeight) {
  Planet body;
  Key low, high;
  low.height = 0;
  low.saturation = 1;
  high.height = 2000;
  high.saturation = 0;
  body.data.POST_PROCESSING.keys = {low, high};
  Key fallback;
  fallback.hueShift = 42;
  // The keys are already filled in, so hasPostProcessing alone decides whether they are used.
  EXPECT_EQ(PostProcessingManager::GradingFor(&body, 50, 1000, fallback).hueShift, 42) << "no gradient";
  body.data.hasPostProcessing = true;
  // Distance 50 plus height 1000 reads the gradient at 1050 of 2000, which gives a saturation of 1
  // - 0.525 = 0.475.
  EXPECT_NEAR(PostProcessingManager::GradingFor(&body, 50, 1000, fallback).saturation, 1 - 1050.0 / 2000, 1e-5);
  EXPECT_EQ(PostProcessingManager::GradingFor(nullptr, 50, 1000, fallback).hueShift, 42);
}

class PostProcessingSceneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    app::RegisterComponentTypes();
    cameraNode = engine::Node::Create("Camera");
    cameraNode->SetLocalPosition({0, 0, -50});
    camera = cameraNode->AddComponent<engine::Camera>();
    ref = engine::Node::Create("Ref")->AddComponent<Ref>();
    ref->CurrentScene = Ref::SceneType::Game;
    ref->Camera = camera;
    manager = engine::Node::Create("PostProcessing")->AddComponent<PostProcessingManager>();
    // One frame lets the components start, so the materials exist before a test looks at them.
    eng.Frame(0.02);
  }
  void TearDown() override {
    Ref::mapView = false;
    Ref::currentScene = Ref::SceneType::MainMenu;
  }
  engine::Engine eng;
  engine::Node* cameraNode = nullptr;
  engine::Camera* camera = nullptr;
  Ref* ref = nullptr;
  PostProcessingManager* manager = nullptr;
};

TEST_F(PostProcessingSceneTest, FlightIsGradedAndTheMapIsNot) {
  ASSERT_TRUE(manager->posProcessingMaterial);
  ASSERT_TRUE(manager->partMaterial);
  // There is no planet in this scene, so the default key is the one that gets applied.
  manager->defaultAmbient = Colour(1, 0.8f, 0.6f);
  manager->defaultAmbient.saturation = 0.7f;
  manager->defaultAmbient.shadowIntensity = 1.2f;
  eng.Frame(0.02);
  auto& grading = *manager->posProcessingMaterial;
  EXPECT_EQ(camera->postProcess, manager->posProcessingMaterial);
  EXPECT_FLOAT_EQ(grading.GetFloat("_Saturation"), 0.7f);
  EXPECT_EQ(grading.GetVector("_Multiplier"), PostProcessingManager::Multiplier(manager->defaultAmbient));
  // The shadow intensity goes to the material of the parts, not to the one on the camera.
  EXPECT_FLOAT_EQ(manager->partMaterial->GetFloat("_Intensity"), 1.2f);

  Ref::mapView = true;
  eng.Frame(0.02);
  EXPECT_EQ(camera->postProcess, nullptr);
  // The map does more than detach the material: its values go back to neutral as well.
  EXPECT_FLOAT_EQ(grading.GetFloat("_Saturation"), 1);
  EXPECT_FLOAT_EQ(grading.GetFloat("_Contrast"), 1);
  EXPECT_EQ(grading.GetVector("_Multiplier"), (engine::Vec4{1, 1, 1, 1}));

  Ref::mapView = false;
  // The map is closed again, so only the switch can be what keeps the camera ungraded.
  manager->ToogleEnabled();
  eng.Frame(0.02);
  EXPECT_EQ(camera->postProcess, nullptr);
}

// Delayed events run on the game clock.
TEST(CustomEventTest, DelayedEventsWaitForGameTime) {
  app::RegisterComponentTypes();
  engine::Engine eng;
  auto* node = engine::Node::Create("Button");
  auto* event = node->AddComponent<CustomEvent>();
  auto* target = engine::Node::Create("Target")->AddComponent<PostProcessingManager>();
  // The call names its component and method as text, so renaming either in the program needs the
  // same change here.
  event->customEvent.calls.push_back({target->node(), "PostProcessingManager", "ToogleEnabled", {}});
  eng.Frame(0.02);
  // Grading starts switched on, so this direct call turns it off and the delayed one below must
  // turn it on again.
  event->InvokeEvenets();
  EXPECT_FALSE(target->gradingEnabled());
  event->InvokeEventsDelayed(1);
  eng.SetTimeScale(0);
  // 2 s of real time, twice the delay, but no game time at all.
  for (int i = 0; i < 100; ++i) eng.Frame(0.02);
  EXPECT_FALSE(target->gradingEnabled()) << "ran while the game was paused";
  eng.SetTimeScale(1);
  // 49 frames make 0.98 s, just short of the delay. The longer frame after them reaches 1.01 s, so
  // rounding cannot decide the outcome.
  for (int i = 0; i < 49; ++i) eng.Frame(0.02);
  EXPECT_FALSE(target->gradingEnabled());
  eng.Frame(0.03);
  EXPECT_TRUE(target->gradingEnabled());
}

class MusicManagerTest : public testing::UserDirTest {};

TEST_F(MusicManagerTest, StoredSwitchDecidesTheMasterVolume) {
  engine::Engine eng;
  auto* on = engine::Node::Create("On");
  auto* off = engine::Node::Create("Off");
  auto* music = engine::Node::Create("Music")->AddComponent<MusicManager>();
  music->music_on = on;
  music->music_off = off;
  eng.Frame(0.02);
  // The fallback of -1 would show if nothing had been stored, so the 1 was written by the manager
  // itself.
  EXPECT_EQ(engine::Store::Main().GetInt("music", -1), 1);  // created as on
  EXPECT_TRUE(on->activeSelf());
  EXPECT_FALSE(off->activeSelf());
  music->setMusic(0);
  eng.Frame(0.02);
  EXPECT_EQ(engine::Audio::masterVolume(), 0);
  EXPECT_TRUE(off->activeSelf());
  EXPECT_FALSE(on->activeSelf());
  music->setMusic(7);  // not a state: nothing changes
  eng.Frame(0.02);
  EXPECT_EQ(engine::Audio::masterVolume(), 0);
  EXPECT_TRUE(off->activeSelf());
  music->setMusic(1);
  eng.Frame(0.02);
  EXPECT_EQ(engine::Audio::masterVolume(), 1);
}

}  // namespace
}  // namespace apsis
