// The shipped Game scene started as the program starts it: from the build scene a rocket stands
// on the launch pad whatever the last flight left behind in the process-wide state.
#include <gtest/gtest.h>

#include "app/component_types.hpp"
#include "app/scenes.hpp"
#include "core/ref.hpp"
#include "core/menu_manager.hpp"
#include "engine/engine.hpp"
#include "engine/files.hpp"
#include "engine/input/input.hpp"
#include "engine/input/input_system.hpp"
#include "engine/layers.hpp"
#include "engine/physics/collider.hpp"
#include "flight/controller.hpp"
#include "flight/parts_manager.hpp"
#include "flight/vessel.hpp"
#include "planets/asset_loader.hpp"
#include "planets/planet.hpp"
#include "support/temp_folder.hpp"
#include "vessel_fixture.hpp"

namespace apsis::test {
namespace {

// Sixty of these steps make one second, so RunFrames(60, kFrame) stands for a second of flight
// throughout.
constexpr double kFrame = 1.0 / 60;

class GameSceneStart : public testing::UserDirTest {
 protected:
  GameSceneStart() {
    app::RegisterComponentTypes();
    Vessel::InstallPartHooks();
    eng.AddSystem<engine::InputSystem>();
    app::RegisterScenes(eng);
    // A two-tank rocket with an engine of 3 g in place of the assembled design.
    Controller::createPartsFromBuild = [this](Double3 pad) {
      // The pad comes in global coordinates, a planet radius away from zero, while nodes hold
      // floats relative to the scene origin. Subtracting in doubles before the casts keeps the
      // precision.
      const Double3 at = pad - Ref::positionOffset;
      Part *below = nullptr, *bottom = nullptr;
      for (int i = 0; i < 2; ++i) {
        engine::Node* n = engine::Node::Create("Tank");
        n->SetLocalPosition({static_cast<float>(at.x), static_cast<float>(at.y) + 2.0f * static_cast<float>(i), 0});
        n->SetLayer(engine::layers::FromName("Parts"));
        auto* box = n->AddComponent<engine::BoxCollider>();
        box->SetSize({2, 2});
        // Lifts the 2 × 2 box so that the node's origin is its bottom centre. The second tank, 2
        // higher, then rests exactly on the first.
        box->SetOffset({0, 1});
        Part* p = n->AddComponent<Part>();
        p->partData = &tank;
        p->mass = 1;
        p->centerOfMass = {0, 1, 0};
        // True only for the first tank, which carries the engine and is the part the vessel is
        // built from.
        if (!below) {
          rocketEngine = n->AddComponent<TestEngine>();
          bottom = p;
        }
        // Joins the lower tank's top (surface 1) to this tank's bottom (surface 0), with fuel flow
        // on. The first tank has nothing below it and makes no joint.
        if (below) Part::Joint::Create({0, 2}, below, p, 1, 0, true);
        below = p;
      }
      // Two tanks of mass 1 at 3 g: 2 * 3 * 9.8 = 58.8.
      rocketEngine->thrust = 2 * 3 * 9.8f;
      std::vector<Vessel*> made =
          Controller::Main()->CreateVesselsFromParts({bottom}, {}, 0, VesselThrottle::Make(false, 0.65f), {});
      // Without a vessel the hook reports failure and leaves Ref::mainVessel as it was.
      if (made.empty()) return false;
      made.front()->partsManager->engineModules.push_back(rocketEngine);
      Ref::mainVessel = engine::Handle<Vessel>(made.front());
      return true;
    };
  }
  ~GameSceneStart() override {
    // The hook captures this, so it must not stay behind once the fixture is gone.
    Controller::createPartsFromBuild = nullptr;
    Ref::velocityOffset = Ref::positionOffset = {};
    Ref::timeWarping = false;
    Ref::mainVessel = {};
  }
  // Takes the player's route from the build scene into the game scene. Two frames run before the
  // controller and the rocket are looked for, so the loaded scene has had time to start.
  void LaunchFromBuild() {
    Ref::currentScene = Ref::SceneType::Build;
    ASSERT_TRUE(Ref::LoadScene(Ref::SceneType::Game));
    eng.RunFrames(2, kFrame);
    ASSERT_TRUE(Ref::controller);
    ASSERT_TRUE(Ref::mainVessel);
  }

  // One full key press: down for one frame, up for the next. The release makes a second call with
  // the same key count as a new press, and each call moves the game on by two frames.
  void Key(engine::KeyCode key) {
    engine::Input::Main().QueueKey(key, true);
    eng.Frame(kFrame);
    engine::Input::Main().QueueKey(key, false);
    eng.Frame(kFrame);
  }

  engine::Engine eng;
  // The parts keep a pointer to this, so it is a member and not a local of the hook.
  const PartData tank = BoxPart("Tank", 2, 2);
  TestEngine* rocketEngine = nullptr;
};

TEST_F(GameSceneStart, ALaunchAfterAFlightThatLeftAMovingFrameAndWarpStandsStillAndItsEngineWorks) {
  Ref::velocityOffset = {1700, 0, 0};
  Ref::timeWarping = true;
  Ref::positionOffset = {};  // the same origin the pad gets would hide it from an unchanged-origin check
  LaunchFromBuild();
  Controller& c = *Ref::controller;
  EXPECT_FALSE(Ref::timeWarping);
  EXPECT_EQ(c.timewarpPhase, 0);
  EXPECT_EQ(c.loadedPlanet->Name(), AssetLoader::startBodyName);
  Vessel* rocket = Ref::mainVessel.get();
  // The pad in global coordinates, worked out here from the planet's radius and the controller's
  // constants to check the rocket against.
  const Double3 pad(Controller::kLaunchPadX, c.loadedPlanet->Radius() + Controller::kLaunchPadHeight, 0);
  eng.RunFrames(120, kFrame);
  EXPECT_EQ(Ref::velocityOffset.x, 0);
  EXPECT_LT(rocket->GetGlobalVelocity().magnitude2d(), 0.05);
  // The vessel's position is its centre of mass. The tanks' centres lie 1 and 3 above the pad and
  // weigh the same, which gives the 2 taken off here.
  EXPECT_LT((rocket->GetGlobalPosition() - pad - Double3(0, 2, 0)).magnitude2d(), 0.05);
  EXPECT_TRUE(rocket->OnSurface());
  EXPECT_FALSE(rocket->throttle->throttleOn);
  EXPECT_FLOAT_EQ(rocket->throttle->throttleRaw, 0.65f);
  EXPECT_FLOAT_EQ(c.cameraDistanceGame, 23);
  // Throttle up: the engine lifts it off.
  rocket->SetThrottle(VesselThrottle::Make(true, 1));
  eng.RunFrames(60, kFrame);
  // Thrust of 3 g against gravity leaves roughly 2 g, or some 9.8 m climbed in the second. Asking
  // for 3 m above the standing height of 2 leaves a wide margin.
  EXPECT_GT(rocket->GetGlobalPosition().y - pad.y, 2 + 3);
}

TEST_F(GameSceneStart, TheShippedTwoStageOrbiterStandsOnThePadFor600Frames) {
  Controller::createPartsFromBuild = nullptr;  // the real assembly
  const auto design = engine::files::ReadText(engine::files::DataDir() / "Blueprints" / "Two-Stage Orbiter.bp");
  ASSERT_TRUE(design);
  // The design has to be stored before the launch, since the real assembly takes it from there and
  // not from an argument.
  ASSERT_TRUE(Ref::SaveJsonString(*design, Saving::SaveKey::ToLaunch));
  Ref::velocityOffset = {1700, 0, 0};
  Ref::timeWarping = true;
  LaunchFromBuild();
  Controller& c = *Ref::controller;
  ASSERT_EQ(c.vessels.size(), 1u);
  Vessel* rocket = Ref::mainVessel.get();
  const std::size_t parts = rocket->partsManager->parts.size();
  eng.RunFrames(60, kFrame);  // settles onto the pad
  // Drift is measured from here and not from the pad, so the first second of settling does not
  // count as movement.
  const Double3 settled = rocket->GetGlobalPosition();
  eng.RunFrames(540, kFrame);
  EXPECT_FALSE(Ref::timeWarping);
  EXPECT_EQ(Ref::velocityOffset.x, 0);
  EXPECT_EQ(c.vessels.size(), 1u);
  EXPECT_EQ(rocket->partsManager->parts.size(), parts);
  EXPECT_TRUE(rocket->OnSurface());
  EXPECT_LT((rocket->GetGlobalPosition() - settled).magnitude2d(), 0.01);
  EXPECT_LT(rocket->GetGlobalVelocity().magnitude2d(), 0.05);
  // 600 frames make 10 s. The tolerance has room for one of the two start-up frames in
  // LaunchFromBuild (0.0167 s) but not for both (0.0333 s).
  EXPECT_NEAR(c.globalTime, 600 * kFrame, 0.03);
}

TEST_F(GameSceneStart, ArrivingFromTheMenuWithNoWorldLaunchesTheLastDesignOrNothing) {
  // The order matters: the second pass stores a design and nothing removes it, so the pass without
  // one has to come first.
  for (bool designStored : {false, true}) {
    SCOPED_TRACE(designStored ? "a design is stored" : "no design stored");
    // An empty object is enough, because the fixture's hook builds its own rocket and never reads
    // the design. Only its presence is tested.
    if (designStored) Ref::SaveJsonString("{}", Saving::SaveKey::ToLaunch);
    Ref::currentScene = Ref::SceneType::MainMenu;
    Ref::mainVessel = {};
    ASSERT_TRUE(Ref::LoadScene(Ref::SceneType::Game));
    eng.RunFrames(2, kFrame);
    ASSERT_TRUE(Ref::controller);
    EXPECT_EQ(static_cast<bool>(Ref::mainVessel), designStored);
  }
}

TEST_F(GameSceneStart, TheWaysOutGoWhereTheySayAndTheAutosaveRunsOnTheClock) {
  LaunchFromBuild();
  int saves = 0;
  // Counts the saves in place of writing them.
  Ref::controller->saves.updatePersistant = [&saves] { ++saves; };
  eng.RunFrames(60 * 9, kFrame);
  EXPECT_EQ(saves, 0);  // the first after 10 s
  eng.RunFrames(60 * 2, kFrame);
  EXPECT_EQ(saves, 1);
  // This brings the clock to 26 s, just past the second save due at 10 + 15 = 25 s.
  eng.RunFrames(60 * 15, kFrame);
  EXPECT_EQ(saves, 2);  // then every 15 s

  // One way of leaving the flight, the scene it leads to and the two flags it should leave for
  // that scene.
  struct Case {
    void (Controller::*leave)();
    Ref::SceneType to;
    bool rebuild, tutorial;
  };
  const Case cases[] = {{&Controller::Relaunch, Ref::SceneType::Build, true, false},
                        {&Controller::BuildNew, Ref::SceneType::Build, false, false},
                        {&Controller::OpenTutorial, Ref::SceneType::MainMenu, false, true}};
  for (const Case& c : cases) {
    // Each exit ends the flight, so every case needs a new one with its own controller and save
    // counter.
    LaunchFromBuild();
    // Cleared after the launch, so a flag found set below was set by this exit.
    Ref::loadLaunchedRocket = Ref::openTutorial = false;
    Controller& controller = *Ref::controller;
    int before = 0;
    controller.saves.updatePersistant = [&before] { ++before; };
    (controller.*c.leave)();
    EXPECT_EQ(Ref::loadLaunchedRocket, c.rebuild);
    EXPECT_EQ(Ref::openTutorial, c.tutorial);
    // Opening the tutorial is the exit that does not save.
    EXPECT_EQ(before, c.tutorial ? 0 : 1);  // saved while the flight is still there
    eng.RunFrames(1, kFrame);
    EXPECT_EQ(Ref::currentScene, c.to);
  }
  LaunchFromBuild();
  int saved = 0;
  Ref::controller->saves.updatePersistant = [&saved] { ++saved; };
  Ref::controller->ExitGameScene(false);
  eng.RunFrames(1, kFrame);
  EXPECT_EQ(saved, 1);
  EXPECT_EQ(Ref::currentScene, Ref::SceneType::MainMenu);
}

TEST_F(GameSceneStart, DesktopKeysChangeTheWarpAndEscAsksBeforeLeaving) {
  LaunchFromBuild();
  eng.RunFrames(60, kFrame);  // settled on the pad
  Controller& c = *Ref::controller;
  Key('.');
  EXPECT_TRUE(Ref::timeWarping);
  Key('.');
  EXPECT_EQ(c.timewarpPhase, 2);
  const double before = c.globalTime;
  eng.RunFrames(60, kFrame);
  // At phase 2 a real second advances the clock by warpSpeeds[2] seconds.
  EXPECT_NEAR(c.globalTime - before, c.warpSpeeds[2] * 1.0, 0.5);
  Key(',');
  Key(',');
  EXPECT_EQ(c.timewarpPhase, 0);
  EXPECT_FALSE(Ref::timeWarping);
  // Dropping back to phase 0 must also hand the vessel back to real-time physics.
  EXPECT_EQ(Ref::mainVessel->state, Vessel::State::RealTime);
  Key(',');  // at 1× nothing more
  EXPECT_EQ(c.timewarpPhase, 0);

  Key(engine::keys::kEscape);
  ASSERT_TRUE(MenuManager::main);
  EXPECT_TRUE(MenuManager::main->warningOpen());
  // A second Esc takes the question back and the flight goes on. The 12 frames give the warning
  // 0.2 s to close.
  Key(engine::keys::kEscape);
  eng.RunFrames(12, kFrame);
  EXPECT_FALSE(MenuManager::main->warningOpen());
  EXPECT_EQ(Ref::currentScene, Ref::SceneType::Game);
  Key(engine::keys::kEscape);
  MenuManager::main->ConfirmWarning();
  eng.RunFrames(12, kFrame);
  EXPECT_EQ(Ref::currentScene, Ref::SceneType::MainMenu);
}

}  // namespace
}  // namespace apsis::test
