// The shipped Lander launched into the shipped flight scene and set down away from the pad: the
// terrain refines under it in time and holds it up, on the start body's hills.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "app/component_types.hpp"
#include "app/scenes.hpp"
#include "core/menu_manager.hpp"
#include "core/ref.hpp"
#include "engine/engine.hpp"
#include "engine/files.hpp"
#include "engine/input/input_system.hpp"
#include "engine/physics/rigidbody.hpp"
#include "flight/controller.hpp"
#include "flight/parts_manager.hpp"
#include "flight/planet_manager.hpp"
#include "flight/vessel.hpp"
#include "planets/asset_loader.hpp"
#include "planets/planet.hpp"
#include "support/temp_folder.hpp"

namespace apsis::test {
namespace {

constexpr double kFrame = 1.0 / 60;

class TerrainLanding : public testing::UserDirTest {
 protected:
  TerrainLanding() {
    app::RegisterComponentTypes();
    Vessel::InstallPartHooks();
    eng.AddSystem<engine::InputSystem>();
    app::RegisterScenes(eng);
  }
  ~TerrainLanding() override {
    Ref::velocityOffset = Ref::positionOffset = {};
    Ref::timeWarping = false;
    Ref::unbreakableParts = false;
    Ref::mainVessel = {};
  }
  static double Ground(const Planet& p, Double3 at) {
    const double degrees = std::atan2(at.y, at.x) * 180 / std::numbers::pi;
    return p.Radius() + PlanetData::TerrainModule::GetTerrainSampleAtAngle(degrees < 0 ? degrees + 360 : degrees, p);
  }
  engine::Engine eng;
};

TEST_F(TerrainLanding, TheLanderSetDownOnTheHillsRestsOnTheGround) {
  const auto design = engine::files::ReadText(engine::files::DataDir() / "Blueprints" / "Lander.bp");
  ASSERT_TRUE(design);
  ASSERT_TRUE(Ref::SaveJsonString(*design, Saving::SaveKey::ToLaunch));
  Ref::currentScene = Ref::SceneType::Build;
  ASSERT_TRUE(Ref::LoadScene(Ref::SceneType::Game));
  eng.RunFrames(2, kFrame);
  ASSERT_TRUE(Ref::controller && Ref::mainVessel && Ref::planetManager);
  Controller& c = *Ref::controller;
  PlanetManager& terrain = *Ref::planetManager;
  Vessel* lander = Ref::mainVessel.get();
  Planet& verda = *c.loadedPlanet;
  Ref::unbreakableParts = true;  // a hard first touch is not what is tested here

  // Gentle ground, and a 9.5° hillside (where the legs keep rocking a little, so only creeping
  // is asked there).
  const struct {
    double turn;
    bool rests;
  } sites[] = {{0.3, true}, {0.42, false}};
  for (const auto& site : sites) {
    SCOPED_TRACE(site.turn);
    // 30 m above the ground, carried there as a vessel switch would.
    const double a = site.turn * 2 * std::numbers::pi;
    const Double3 dir(std::cos(a), std::sin(a));
    const Double3 target = dir * (Ground(verda, dir * verda.Radius()) + 30);
    c.ShiftScene(target.roundTo1000() - Ref::positionOffset);
    engine::Rigidbody& body = *lander->partsManager->rb2d;
    const Double3 scene = target - Ref::positionOffset;
    body.SetPosition({static_cast<float>(scene.x), static_cast<float>(scene.y)});
    body.SetRotation(static_cast<float>(site.turn * 360 - 90));
    body.SetVelocity({});
    body.SetAngularVelocity(0);
    terrain.AddDistanceMoved(100000);
    Double3 touchedDown;
    for (int second = 0; second < 10; ++second) {
      eng.RunFrames(60, kFrame);
      ASSERT_TRUE(Ref::mainVessel.get() == lander);
      const Double3 at = lander->GetGlobalPosition();
      ASSERT_GT(at.magnitude2d(), Ground(verda, at) - 1) << "through the ground after " << second + 1 << " s";
      if (second == 4) touchedDown = at;
    }
    const Double3 at = lander->GetGlobalPosition();
    EXPECT_LT(at.magnitude2d(), Ground(verda, at) + 10) << "down on the ground";
    EXPECT_LT((at - touchedDown).magnitude2d(), 1.0) << "stays where it came down";
    EXPECT_TRUE(terrain.ColliderChuncksLoaded());
    if (site.rests) {
      EXPECT_TRUE(lander->OnSurface());
      EXPECT_LT(lander->GetGlobalVelocity().magnitude2d(), 0.1);
    }
  }
}

}  // namespace
}  // namespace apsis::test
