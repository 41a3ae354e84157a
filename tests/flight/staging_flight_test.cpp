// The shipped designs flown through staging and landing.
#include <cmath>
#include <set>

#include "engine/layers.hpp"
#include "engine/physics/collider.hpp"
#include "flight/modules/move_module.hpp"
#include "flight/modules/parachute_module.hpp"
#include "flight/modules/separator_module.hpp"
#include "shipped_vessel_fixture.hpp"

namespace apsis::test {
namespace {

class StagingFlight : public ShippedVesselTest {
 protected:
  static double Height(Vessel* v, const Planet& body) { return v->GetGlobalPosition().magnitude2d() - body.Radius(); }
  // A flat pad the controller keeps under the launch spot as the origin moves; its top is the pad.
  void Pad() {
    engine::Node* pad = engine::Node::Create("Pad");
    engine::Node* slab = engine::Node::Create("Slab", pad);
    slab->SetLocalPosition({0, -1, 0});
    slab->SetLayer(engine::layers::FromName("Celestial Body"));
    slab->AddComponent<engine::BoxCollider>()->SetSize({60, 2});
    controller->launchPad = engine::Handle<engine::Node>(pad);
    const Double3 at = Double3(Controller::kLaunchPadX, home.home->Radius() + Controller::kLaunchPadHeight, 0) -
                       Ref::positionOffset;
    pad->SetWorldPosition({static_cast<float>(at.x), static_cast<float>(at.y), 0});
  }
  static int CountParts(const std::vector<Vessel*>& vessels) {
    int n = 0;
    for (Vessel* v : vessels) n += static_cast<int>(v->partsManager->parts.size());
    return n;
  }
};

TEST_F(StagingFlight, TheTwoStageOrbiterDropsItsSpentStageAtBurnout) {
  Vessel* v = LaunchOne(Shipped("Two-Stage Orbiter"));
  ASSERT_NE(v, nullptr);
  Ref::mainVessel = engine::Handle<Vessel>(v);
  EngineModule* titan = EngineOf(Find(v, "Engine Titan"));
  EngineModule* kestrel = EngineOf(Find(v, "Engine Kestrel"));
  Part* separator = Find(v, "Separator 6");
  ASSERT_TRUE(titan && kestrel && separator);
  titan->OnPartUsed();
  v->SetThrottle(VesselThrottle::Make(true, 1));
  for (int i = 0; i < 20000 && titan->engineOn.boolValue; ++i) Steps(1);
  ASSERT_FALSE(titan->engineOn.boolValue) << "burnout";

  separator->UsePart();
  EXPECT_TRUE(separator->GetModule<SeparatorModule>()->separated.boolValue);
  Steps(1);
  Vessel* upper = kestrel->part->vessel.get();
  Vessel* spent = titan->part->vessel.get();
  ASSERT_TRUE(upper && spent);
  ASSERT_NE(upper, spent);
  EXPECT_EQ(separator->vessel.get(), spent) << "the separator falls with the spent stage";
  EXPECT_EQ(upper->partsManager->parts.size(), 4u);
  EXPECT_EQ(spent->partsManager->parts.size(), 3u);
  // The upper stage lights its engine, now uncovered, and the spent stage falls away.
  EXPECT_FALSE(kestrel->IsCovered());
  kestrel->OnPartUsed();
  ASSERT_TRUE(kestrel->engineOn.boolValue);
  upper->SetThrottle(VesselThrottle::Make(true, 1));
  const double gapAtCut = (upper->GetGlobalPosition() - spent->GetGlobalPosition()).magnitude2d();
  Steps(250);  // 5 s
  const double gap = (upper->GetGlobalPosition() - spent->GetGlobalPosition()).magnitude2d();
  EXPECT_GT(gap, gapAtCut + 20);
  const Double3 up = upper->GetGlobalPosition().normalized2d();
  const Double3 vu = upper->GetGlobalVelocity(), vs = spent->GetGlobalVelocity();
  EXPECT_GT(vu.x * up.x + vu.y * up.y, vs.x * up.x + vs.y * up.y + 10);
  // No part was lost: both vessels are whole.
  EXPECT_EQ(CountParts({upper, spent}), 7);
  for (Vessel* each : {upper, spent})
    for (Part* p : each->partsManager->parts) EXPECT_FALSE(p->destroyed()) << p->partData->name;
}

TEST_F(StagingFlight, TheSoundingRocketComesDownUnderItsParachuteSlowlyAndWhole) {
  Vessel* v = LaunchOne(Shipped("Sounding Rocket"));
  ASSERT_NE(v, nullptr);
  Pad();
  Ref::mainVessel = engine::Handle<Vessel>(v);
  EngineModule* spark = EngineOf(Find(v, "Engine Spark"));
  Part* chutePart = Find(v, "Parachute");
  ASSERT_TRUE(spark && chutePart);
  auto* chute = chutePart->GetModule<ParachuteModule>();
  ASSERT_NE(chute, nullptr);
  const int parts = static_cast<int>(v->partsManager->parts.size());
  spark->OnPartUsed();
  v->SetThrottle(VesselThrottle::Make(true, 1));

  double top = 0, touchdown = 0;
  bool rising = true, landed = false;
  const double ground = Height(v, *home.home);  // on the pad
  for (int i = 0; i < 60 * 50 * 10 && !landed; ++i) {
    // A short hop back onto this scene's small pad: in the thin air a full burn would carry it
    // near 100 km.
    if (i == 6 * 50) v->SetThrottle(VesselThrottle::Make(false, 0));
    Steps(1);
    const double h = Height(v, *home.home) - ground;
    top = std::max(top, h);
    const Double3 vel = v->GetGlobalVelocity();
    const Double3 upward = v->GetGlobalPosition().normalized2d();
    const double climb = vel.x * upward.x + vel.y * upward.y;
    if (rising && climb < 0) rising = false;
    if (rising) continue;
    // On the way down the player taps the parachute every second until it is open (refusals are
    // only messages).
    if (i % 50 == 0 && chute->state() == ParachuteModule::State::Packed) chutePart->UsePart();
    if (h < 5) touchdown = std::max(touchdown, -climb);  // the descent speed over the last metres
    landed = h < 5 && vel.magnitude2d() < 0.3;
  }
  EXPECT_GT(top, 500) << "the rocket flew";
  ASSERT_TRUE(landed);
  EXPECT_GT(touchdown, 0);
  EXPECT_LT(touchdown, 8);
  Steps(100);  // standing on the pad: the chute is cut, nothing breaks
  EXPECT_EQ(chute->state(), ParachuteModule::State::Relased);
  Vessel* now = chutePart->vessel.get();
  ASSERT_NE(now, nullptr);
  EXPECT_EQ(static_cast<int>(now->partsManager->parts.size()), parts);
  for (Part* p : now->partsManager->parts) EXPECT_FALSE(p->destroyed()) << p->partData->name;
}

}  // namespace
}  // namespace apsis::test
