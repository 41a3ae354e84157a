// Time warp at 10x and at 10 000x carries a vessel to the same place: the clock, the rails, the
// sphere-of-influence hand-offs and the return to real time do not depend on how far a frame jumps.
#include <cmath>

#include "engine/log.hpp"
#include "orbit/kepler.hpp"
#include "orbit/orbit.hpp"
#include "placed_flight.hpp"

namespace apsis {
namespace {

struct EndState {
  std::string body;
  std::vector<std::string> milestones;
  Double3 position, velocity;
  double time = 0;
};

class WarpAgreement : public testing::PlacedFlight {
 protected:
  void SetUp() override {
    PlacedFlight::SetUp();
    Launch(std::filesystem::path(APSIS_SOURCE_DIR) / "data/Blueprints/Sounding Rocket.bp");
  }

  // Places the vessel, warps at `factor` to `until` and comes back to real time there.
  EndState Fly(const Placement& start, double time, double until, int factor) {
    Place({start}, time);
    // The scene's factors are scene data; these two are the ones compared.
    controller().warpSpeeds = {1, 10, 10000};
    EXPECT_TRUE(flight_.link().Warp(factor == 10 ? 1 : 2));
    EXPECT_TRUE(Ref::timeWarping);
    RunUntil(until);
    EXPECT_TRUE(Ref::timeWarping) << "the warp stopped on its own at " << controller().globalTime;
    flight_.link().Warp(0);
    Vessel* v = Ref::mainVessel.get();
    EXPECT_EQ(v->state, Vessel::State::RealTime);
    return {v->GetVesselPlanet()->Name(), v->vesselAchievements, v->GetGlobalPosition(), v->GetGlobalVelocity(),
            controller().globalTime};
  }

  void ExpectAgree(const EndState& slow, const EndState& fast) {
    EXPECT_EQ(slow.body, fast.body);
    EXPECT_NEAR(slow.time, fast.time, 1e-3);
    EXPECT_LT((slow.position - fast.position).magnitude2d(), 1000) << "m apart";
    EXPECT_LT((slow.velocity - fast.velocity).magnitude2d(), 1) << "m/s apart";
    engine::LogInfo("10x and 10000x end {} m and {} m/s apart", (slow.position - fast.position).magnitude2d(),
                    (slow.velocity - fast.velocity).magnitude2d());
  }

  // A clockwise circular orbit at `radius`, at `angle` radians from +x.
  static Placement Circular(Planet* body, double radius, double angle) {
    const Double3 dir(std::cos(angle), std::sin(angle), 0);
    const double speed = std::sqrt(body->mass / radius);
    return {body->Name(), dir * radius, Double3(dir.y, -dir.x, 0) * speed};
  }
};

TEST_F(WarpAgreement, FiveLowOrbitsEndInTheSamePlaceAtTenAndTenThousandTimes) {
  Planet* home = Body(controller().startAdress);
  ASSERT_TRUE(home);
  const double radius = home->Radius() + 80000;
  const Placement start = Circular(home, radius, 1.2);
  const double period = Kepler::Tau * std::sqrt(radius * radius * radius / home->mass);
  const double t0 = 1000, until = t0 + 5 * period;

  const EndState slow = Fly(start, t0, until, 10);
  const EndState fast = Fly(start, t0, until, 10000);
  ExpectAgree(slow, fast);
  // And both where the two-body orbit puts the vessel: five revolutions bring it back to the start.
  EXPECT_EQ(slow.body, home->Name());
  EXPECT_LT((slow.position - start.position).magnitude2d(), 1000);
  EXPECT_LT((slow.velocity - start.velocity).magnitude2d(), 1);
}

// The rails are the two-body orbit; the physics steps must fly the same one. Gravity evaluated where
// the moving frame had already carried the origin (a step ahead along the path) lost about
// 1200 J/kg an orbit: 1.9 km and 7 m/s behind the rails after one revolution.
TEST_F(WarpAgreement, AnOrbitFlownInRealTimeEndsWhereTheRailsPutIt) {
  Planet* home = Body(controller().startAdress);
  ASSERT_TRUE(home);
  const double radius = home->Radius() + 80000;
  const Placement start = Circular(home, radius, 1.2);
  const double period = Kepler::Tau * std::sqrt(radius * radius * radius / home->mass);
  const double t0 = 1000, until = t0 + period;
  const EndState rails = Fly(start, t0, until, 10000);

  Place({start}, t0);
  Vessel* v = Ref::mainVessel.get();
  auto energy = [&] {
    const Double3 p = v->GetGlobalPosition(), w = v->GetGlobalVelocity();
    return w.magnitude2d() * w.magnitude2d() / 2 - home->mass / p.magnitude2d();
  };
  const double before = energy();
  RunUntil(until);
  ASSERT_EQ(v, Ref::mainVessel.get());
  EXPECT_EQ(v->state, Vessel::State::RealTime);
  EXPECT_NEAR(energy(), before, 5) << "J/kg";
  // The clocks differ by less than a step: 0.02 s at 1.6 km/s is 32 m.
  const double dt = controller().globalTime - rails.time;
  EXPECT_LT((v->GetGlobalPosition() - v->GetGlobalVelocity() * dt - rails.position).magnitude2d(), 1000);
  EXPECT_LT((v->GetGlobalVelocity() - rails.velocity).magnitude2d(), 1);
}

TEST_F(WarpAgreement, AFlybyThroughTheMoonsSphereOfInfluenceEndsInTheSamePlace) {
  Planet* home = Body(controller().startAdress);
  ASSERT_TRUE(home);
  ASSERT_FALSE(home->satellites.empty());
  Planet* moon = home->satellites.front();
  // A transfer from low orbit up to the moon's height whose chain runs into the moon's sphere and out
  // of it above the moon's time-warp height: the start angle of the closest such flyby.
  const double r1 = home->Radius() + 80000, r2 = moon->OrbitHeight() + 0.3 * moon->SOI;
  const double a = (r1 + r2) / 2, speed = std::sqrt(home->mass * (2 / r1 - 1 / a));
  std::vector<Orbit> chain;
  for (double angle = 0; angle < Kepler::Tau; angle += 0.005) {
    const Double3 dir(std::cos(angle), std::sin(angle), 0);
    std::vector<Orbit> c = Orbit::CalculateOrbits(dir * r1, Double3(dir.y, -dir.x, 0) * speed, home, 0);
    if (c.size() == 2 && c[0].orbitType == Orbit::Type::Encounter && c[1].planet == moon &&
        c[1].orbitType == Orbit::Type::Escape && c[1].periapsis > moon->Radius() + 2 * moon->TimewarpHeight() &&
        (chain.empty() || c[1].periapsis < chain[1].periapsis))
      chain = std::move(c);
  }
  ASSERT_FALSE(chain.empty()) << "no transfer angle gives a flyby";
  // Start an hour before the encounter, on the transfer orbit; end an hour after leaving the moon.
  const double t0 = chain[0].orbitEndTime - 3600, until = chain[1].orbitEndTime + 3600;
  const Placement start{home->Name(), chain[0].GetPosOut(t0), chain[0].GetVelOut(t0)};

  const EndState slow = Fly(start, t0, until, 10);
  const EndState fast = Fly(start, t0, until, 10000);
  EXPECT_EQ(slow.body, home->Name()) << "back at the start body after the flyby";
  for (const EndState* end : {&slow, &fast})
    for (const char* passed : {"已进入", "已离开"})
      EXPECT_NE(std::find(end->milestones.begin(), end->milestones.end(), Vessel::Milestone(passed, moon->Name(), "引力圈.")),
                end->milestones.end())
          << passed;
  ExpectAgree(slow, fast);
  // The flyby turned the orbit: the end state is on the segment after the moon's, not the transfer.
  std::vector<Orbit> onward = Orbit::CalculateOrbits(std::vector<Orbit>{chain[1]});
  ASSERT_EQ(onward.size(), 2u);
  Orbit& after = onward[1];
  EXPECT_GT((after.GetPosOut(until) - chain[0].GetPosOut(until)).magnitude2d(), 100000);
  EXPECT_LT((slow.position - after.GetPosOut(until)).magnitude2d(), 1000);
  EXPECT_LT((slow.velocity - after.GetVelOut(until)).magnitude2d(), 1);
}

}  // namespace
}  // namespace apsis
