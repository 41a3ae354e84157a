#include <algorithm>

#include "core/input_controller.hpp"
#include "core/saving_settings.hpp"
#include "vessel_fixture.hpp"

namespace apsis::test {
namespace {

class VesselMilestones : public VesselTest {
 protected:
  Vessel* Hanging(Planet* body, Double3 global, bool main = true) {
    controller->loadedPlanet = body;
    Origin(global);
    Part* p = Box(tank, {0, -1}, 1);
    Vessel* v = Form(p);
    if (main) Ref::mainVessel = engine::Handle<Vessel>(v);
    return v;
  }
  static bool Has(const Vessel* v, const std::string& text) {
    return std::count(v->vesselAchievements.begin(), v->vesselAchievements.end(), text) == 1;
  }
};

TEST_F(VesselMilestones, AFastClimbRecordsOnlyTheHighestHeightReached) {
  Ref::noGravity = true;
  const double R = home.home->Radius();
  Vessel* v = Hanging(home.home, {0, R + 4000, 0});
  Frames(70);  // more than one check
  EXPECT_TRUE(v->vesselAchievements.empty());
  Origin({0, R + 11000, 0});
  Frames(70);
  EXPECT_EQ(v->vesselAchievements, (std::vector<std::string>{"到达10千米高度."}));
  Frames(70);
  EXPECT_EQ(v->vesselAchievements.size(), 1u);  // no duplicate at the next checks
  Ref::noGravity = false;
}

TEST_F(VesselMilestones, ASplitOffPieceInheritsTheListAndDoesNotRecordAgain) {
  Ref::noGravity = true;
  Origin({0, home.home->Radius() + 11000, 0});
  std::vector<Part*> parts = Stack(tank, 2);
  Vessel* v = Form(parts[0]);
  Ref::mainVessel = engine::Handle<Vessel>(v);
  Frames(70);
  ASSERT_TRUE(Has(v, "到达10千米高度."));
  Part::DestroyJoint(parts[0]->joints.front(), true);
  ASSERT_EQ(controller->vessels.size(), 2u);
  Vessel* piece = controller->vessels.back();
  EXPECT_EQ(piece->vesselAchievements, v->vesselAchievements);
  piece->AddArchivment("到达10千米高度.");
  Frames(70);
  EXPECT_TRUE(Has(piece, "到达10千米高度."));
  EXPECT_TRUE(Has(v, "到达10千米高度."));
  Ref::noGravity = false;
}

TEST_F(VesselMilestones, TheSpaceMilestoneIsAnnouncedFromItsSecondTimeOn) {
  engine::Node* menu = engine::Node::Create("Menu");
  MenuManager* messages = menu->AddComponent<MenuManager>();
  const std::string space = "通过了卡门线，离开了大气层，进入了太空.";
  // A layout without the map's instructions announces it the first time too.
  Saving::SaveSetting(Saving::SettingKey::seenMapInstructions, false);
  Vessel* early = Hanging(home.home, {0, home.home->Radius() + 1000, 0});
  early->AddArchivment(space);
  EXPECT_EQ(messages->messageText(), "通过了卡门线，离开了大气层，进入了太空!");
  EXPECT_FALSE(Saving::LoadSetting(Saving::SettingKey::seenMapInstructions));
  MenuManager::ShowMsg("", 0, true);

  auto* input = engine::Node::Create("Input")->AddComponent<InputController>();
  Ref::inputController = engine::Handle<InputController>(input);
  engine::Node* hint = engine::Node::Create("Map Hint");
  hint->SetActive(false);
  input->instructionsMap = engine::Handle<engine::Node>(hint);
  Vessel* first = Hanging(home.home, {0, home.home->Radius() + 1000, 0});
  first->AddArchivment(space);
  EXPECT_TRUE(Has(first, space));
  EXPECT_EQ(messages->messageText(), "") << "the map's instructions instead";
  EXPECT_TRUE(hint->activeSelf());
  EXPECT_TRUE(Saving::LoadSetting(Saving::SettingKey::seenMapInstructions));
  Vessel* second = Hanging(home.home, {0, home.home->Radius() + 1000, 0});
  second->AddArchivment(space);
  EXPECT_EQ(messages->messageText(), "通过了卡门线，离开了大气层，进入了太空!");
  // Height milestones and other vessels are never announced.
  MenuManager::ShowMsg("", 0, true);
  second->AddArchivment("到达5千米高度.");
  first->AddArchivment("成功降落在 Moon 表面.");
  EXPECT_EQ(messages->messageText(), "");
  Ref::inputController = {};
}

TEST_F(VesselMilestones, TheMainVesselLeavingTheMoonInRealTimeTakesTheSceneToThePlanet) {
  Ref::noGravity = true;
  const Double3 out{home.moon->SOI + 100, 0, 0};
  Vessel* v = Hanging(home.moon, out);
  Body(v).SetVelocity({200, 30});
  const double t = controller->globalTime;
  const Double3 before = home.moon->GetPosOut(t) + out;
  Frames(1);
  EXPECT_TRUE(Has(v, "已离开 Moon 引力圈"));
  EXPECT_TRUE(Has(v, "已离开 Moon 引力圈."));  // it passed through rails for an instant
  EXPECT_EQ(controller->loadedPlanet, home.home);
  EXPECT_EQ(v->state, Vessel::State::RealTime);
  EXPECT_FALSE(Ref::timeWarping);
  // Where it was, now seen from the planet (it moved on by at most a frame at 200 m/s).
  EXPECT_LT((v->GetGlobalPosition() - before).magnitude2d(), 10.0);
  const Double3 velocity = v->GetGlobalVelocity() - (home.moon->GetVelOut(t) + Double3(200, 30, 0));
  EXPECT_LT(velocity.magnitude2d(), 1.0);
  Ref::noGravity = false;
}

TEST_F(VesselMilestones, LeavingASphereOfInfluenceInRealTimeAndOnRails) {
  Ref::noGravity = true;
  // Just outside the moon's sphere of influence, a vessel that is not the main one passes to the
  // home planet's rails at the moon's place plus its own.
  const Double3 out{home.moon->SOI + 100, 0, 0};
  Vessel* v = Hanging(home.moon, out, false);
  Frames(1);
  EXPECT_TRUE(Has(v, "已离开 Moon 引力圈"));
  ASSERT_EQ(v->state, Vessel::State::OnRailsUnloaded);
  ASSERT_EQ(v->orbits.front().planet, home.home);
  const Double3 expected = home.moon->GetPosOut(controller->globalTime) + out;
  EXPECT_LT((v->GetGlobalPosition() - expected).magnitude2d(), 1.0);
  v->DestroyVessel();
  Frames(1);
  Ref::noGravity = false;

  // On rails the escape is recorded with the final full stop, and the chain moves to the planet.
  const Double3 inside{home.moon->SOI - 50000, 0, 0};
  Vessel* rails = Hanging(home.moon, inside);
  Ref::velocityOffset = {600, 50, 0};
  controller->EnterTimeWarpMode();
  ASSERT_EQ(rails->state, Vessel::State::OnRails);
  ASSERT_EQ(rails->orbits.front().orbitType, Orbit::Type::Escape);
  // At the hand-off the vessel is where the moon's segment put it, now seen from the planet.
  Orbit leaving = rails->orbits.front();
  controller->globalTime = leaving.orbitEndTime + 0.5;
  const Double3 before = home.moon->GetPosOut(controller->globalTime) + leaving.GetPosOut(controller->globalTime);
  rails->EnterNextOrbit();
  ASSERT_EQ(rails->orbits.front().planet, home.home);
  EXPECT_LT((rails->GetGlobalPosition() - before).magnitude2d(), 1.0);
  controller->timewarpPhase = 4;
  for (int i = 0; i < 200 && rails->orbits.front().planet == home.moon; ++i) Frames(1);
  EXPECT_TRUE(Has(rails, "已离开 Moon 引力圈."));
  EXPECT_EQ(rails->orbits.front().planet, home.home);
  EXPECT_EQ(controller->loadedPlanet, home.home);  // the main vessel took the scene along
}

}  // namespace
}  // namespace apsis::test
