// Docking and vessel switching by a flight program in the real flight scene: two probes with
// docking ports in a low orbit, the shipped docking program closing them by RCS until they are one
// vessel, and a program that takes over the other vessel.
#include <cmath>

#include "flight/modules/docking_port_module.hpp"
#include "flight/part.hpp"
#include "flight/parts_manager.hpp"
#include "flight/program/flight_program.hpp"
#include "placed_flight.hpp"

namespace apsis {
namespace {

class DockingProgram : public testing::PlacedFlight {
 protected:
  void SetUp() override {
    PlacedFlight::SetUp();
    Launch(std::filesystem::path(APSIS_SOURCE_DIR) / "tests/fixtures/programs/Docking Probe.bp");
  }

  // Two probes in a circular orbit 80 km up: the controlled one nose up (radially out), the other
  // `gap` metres above it and `sideways` metres across, turned to face it nose to nose.
  void PlaceFacing(double gap, double sideways) {
    Planet* home = Body(controller().startAdress);
    const double r = home->Radius() + 80000, speed = std::sqrt(home->mass / r);
    const Double3 at(0, r, 0), velocity(speed, 0, 0);
    Place({{home->Name(), at, velocity, 0}, {home->Name(), at + Double3(sideways, gap, 0), velocity, 180}}, 500);
  }

  static int Parts(const Vessel* v) {
    int n = 0;
    for (const Part* p : v->partsManager->parts) n += p && !p->destroyed();
    return n;
  }

  // Runs the program until it ends or `seconds` of game time pass.
  FlightProgram::State Run(FlightProgram& program, double seconds) {
    const double end = controller().globalTime + seconds;
    FlightProgram::State state = FlightProgram::State::Running;
    while (state == FlightProgram::State::Running && controller().globalTime < end) {
      state = flight_.Step(&program);
      output_ += program.TakeOutput();
    }
    return state;
  }

  std::string output_;
};

TEST_F(DockingProgram, TheDockingProgramClosesTwoProbesInOrbitIntoOneVessel) {
  PlaceFacing(40, 3);
  ASSERT_EQ(controller().vessels.size(), 2u);
  const int parts = Parts(controller().vessels[0]) + Parts(controller().vessels[1]);
  FlightProgram program(flight_.link());
  ASSERT_TRUE(program.LoadFile(APSIS_SOURCE_DIR "/data/Programs/dock.lua")) << program.error();
  EXPECT_EQ(Run(program, 900), FlightProgram::State::Finished) << program.error() << "\n" << output_;
  EXPECT_NE(output_.find("docking with vessel 1"), std::string::npos) << output_;
  EXPECT_NE(output_.find("docked"), std::string::npos) << output_;
  ASSERT_EQ(controller().vessels.size(), 1u);
  Vessel* merged = controller().vessels.front();
  EXPECT_EQ(Ref::mainVessel.get(), merged);
  EXPECT_EQ(Parts(merged), parts);
  int ports = 0;
  for (const Part* p : merged->partsManager->parts)
    if (const auto* port = p->GetModule<DockingPortModule>()) {
      ++ports;
      EXPECT_FALSE(port->enabled()) << "docked ports are no longer free";
    }
  EXPECT_EQ(ports, 2);
  // Still in orbit, and the docking left no spin worth the name.
  flight_.Step(nullptr);
  EXPECT_EQ(flight_.readout().situation, "in orbit");
  EXPECT_LT(std::fabs(merged->partsManager->rb2d->GetAngularVelocity()), 5);
}

TEST_F(DockingProgram, WithoutAFreePortNearbyTheProgramFailsAndSaysWhy) {
  Planet* home = Body(controller().startAdress);
  const double r = home->Radius() + 80000, speed = std::sqrt(home->mass / r);
  Place({{home->Name(), Double3(0, r, 0), Double3(speed, 0, 0)}}, 500);
  FlightProgram program(flight_.link());
  ASSERT_TRUE(program.LoadFile(APSIS_SOURCE_DIR "/data/Programs/dock.lua"));
  EXPECT_EQ(Run(program, 10), FlightProgram::State::Failed);
  EXPECT_NE(program.error().find("dock.lua:11: no vessel with a free docking port within 1 km"), std::string::npos)
      << program.error();
}

TEST_F(DockingProgram, AProgramSwitchesToTheOtherVesselAndReadsItsFormerSelfAsTheTarget) {
  PlaceFacing(40, 0);
  Vessel* first = controller().vessels[0];
  Vessel* second = controller().vessels[1];
  FlightProgram program(flight_.link());
  ASSERT_TRUE(program.LoadText(R"(
    local me = vessel.number
    local other = vessels()[1]
    if switch_vessel(me) then fail("switched to itself") end
    if switch_vessel(99) then fail("switched to no vessel") end
    if not switch_vessel(other.number) then fail("the switch was refused") end
    wait(0)
    if vessel.number ~= other.number then fail("still flying vessel " .. vessel.number) end
    if not target(me) then fail("cannot target the vessel left") end
    wait(0)
    -- The ports sit ahead of the probes' centres of mass, nose to nose: closer than the centres.
    local ports = target.port_distance
    if not (ports > 34 and ports < 39) then fail("ports " .. ports .. " m apart") end
    print(target.name, math.floor(target.distance + 0.5))
  )",
                                 "switch.lua"));
  EXPECT_EQ(Run(program, 5), FlightProgram::State::Finished) << program.error();
  EXPECT_EQ(Ref::mainVessel.get(), second);
  EXPECT_NE(Ref::mainVessel.get(), first);
  EXPECT_EQ(output_, "vessel 0\t40\n") << output_;
}

}  // namespace
}  // namespace apsis
