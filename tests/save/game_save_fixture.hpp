#pragma once
// A flight scene of the shipped parts with the saver looking parts and bodies up in it, and a user
// folder of its own for the world.
#include <string>

#include "../flight/shipped_vessel_fixture.hpp"
#include "flight/modules/engine_module.hpp"
#include "flight/modules/resource_module.hpp"
#include "flight/parts_manager.hpp"
#include "support/temp_folder.hpp"
#include "world/game_saver.hpp"

namespace apsis::test {

class GameSave : public ShippedVesselTest {
 protected:
  GameSave() {
    GameSaver::lookup = Lookup();
    GameSaver::findBody = [this](const std::string& name) -> Planet* {
      for (Planet* p : {home.sun, home.home, home.moon})
        if (p->Name() == name) return p;
      return nullptr;
    };
  }
  ~GameSave() override {
    GameSaver::lookup = nullptr;
    GameSaver::findBody = nullptr;
  }

  // Three vessels: the orbiter on the pad (main), a sounding rocket in orbit of the moon, a lander
  // standing unloaded on the moon; module values changed from their defaults.
  GameSaver::Quicksave ThreeVessels() {
    Vessel* orbiter = LaunchOne(Shipped("Two-Stage Orbiter"));
    for (Part* p : orbiter->partsManager->parts) {
      if (auto* tank = p->GetModule<ResourceModule>()) tank->resourceAmount.SetFloatValue(0.1f + 1.0f / 3.0f);
      if (auto* e = p->GetModule<EngineModule>()) e->engineOn.boolValue = true;
    }
    orbiter->RCS = true;
    orbiter->vesselAchievements = {"Reached space"};
    Vessel* rocket = LaunchOne(Shipped("Sounding Rocket"));
    Vessel* lander = LaunchOne(Shipped("Lander"));
    Ref::mainVessel = engine::Handle<Vessel>(orbiter);
    GameSaver::Quicksave q = GameSaver::Quicksave::CreateQuicksave("Test");
    EXPECT_EQ(q.vessels.size(), 3u);
    EXPECT_EQ(q.mainVesselId, 0);
    (void)rocket;
    (void)lander;
    GameSaver::VesselSave& orbit = q.vessels[1];
    orbit.adress = "Moon";
    orbit.globalPosition = {0, 150000, 0};
    orbit.globalVelocity = testing::CircularVelocity(*home.moon, orbit.globalPosition);
    orbit.state = static_cast<int>(Vessel::State::OnRails);
    GameSaver::VesselSave& standing = q.vessels[2];
    standing.adress = "Moon";
    standing.globalPosition = {0, 100010, 0};
    standing.globalVelocity = {};
    standing.state = static_cast<int>(Vessel::State::StationaryUnloaded);
    return q;
  }

  // The vessels' contents as text, without where they are now (which the scene recomputes).
  static std::string Contents(const GameSaver::Quicksave& q) {
    std::string text;
    for (const auto& v : q.vessels) {
      text += engine::DumpJson(engine::WriteJsonValue(v.parts), false);
      text += engine::DumpJson(engine::WriteJsonValue(v.joints), false);
      text += engine::DumpJson(engine::WriteJsonValue(v.vesselArchivments), false);
      text += v.RCS ? "R" : "-";
    }
    return text;
  }
  size_t VesselCount() const { return controller->vessels.size(); }

  testing::TempFolder folder{"user"};
  testing::ScopedUserDir scope{folder.path()};
};

}  // namespace apsis::test
