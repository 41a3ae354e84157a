#include <cmath>

#include "flight/modules/docking_port_module.hpp"
#include "flight/modules/move_module.hpp"
#include "parts/part_appearance.hpp"
#include "staging_fixture.hpp"

namespace apsis::test {
namespace {

class Docking : public StagingTest {
 protected:
  struct Ship {
    Part* tank = nullptr;
    DockingPortModule* port = nullptr;
    Vessel* vessel = nullptr;
  };
  // A tank with a docking port on its top, both with `orientation` in the ship's frame, formed at `at`
  // with the body turned by `rotation`.
  Ship Make(Vector2 at, Orientation orientation, float rotation = 0) {
    Ship s;
    s.tank = Box(tank, at, 1, orientation);
    const Vector2 top = Vector2{0, 2} * orientation;
    Part* port = Shipped("Docking Port", at + top, orientation);
    for (Part* p : {s.tank, port}) Utility::ApplyOrientation(p->node(), orientation);
    Part::Joint::Create(top, s.tank, port, 1, 0, false);
    s.port = port->GetModule<DockingPortModule>();
    s.vessel = Form(s.tank);
    Body(s.vessel).SetRotation(rotation);
    return s;
  }
  // The part's rectangle in its vessel's frame, from its surfaces.
  static engine::Rect Bounds(const Part* p) {
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    const Vector2 at = p->LocalPosition();
    for (const auto& s : p->partData->attachmentSurfaces)
      for (Vector2 corner : {s.start, s.start + s.size}) {
        const Vector2 c = at + corner * p->orientation;
        x0 = std::min(x0, c.x), y0 = std::min(y0, c.y), x1 = std::max(x1, c.x), y1 = std::max(y1, c.y);
      }
    return {x0, y0, x1 - x0, y1 - y0};
  }
  static float Overlap(engine::Rect a, engine::Rect b) {
    const float w = std::min(a.x + a.w, b.x + b.w) - std::max(a.x, b.x);
    const float h = std::min(a.y + a.h, b.y + b.h) - std::max(a.y, b.y);
    return w > 0 && h > 0 ? w * h : 0;
  }
  static Vector2 FaceCentre(const DockingPortModule* port) {
    const auto& s = port->part->partData->attachmentSurfaces[size_t(port->dockingSurface)];
    return port->part->LocalPosition() + (s.start + s.size * 0.5f) * port->part->orientation;
  }
};

TEST_F(Docking, PlainMirroredAndQuarterTurnedVesselsDockFaceToFaceWithoutOverlap) {
  Orientation quarter;
  quarter.Rotate90();
  struct Case {
    const char* name;
    Orientation other;  // the docking vessel's parts in its own frame
    float rotation;     // and its body's turn in the world, facing the target port
  };
  const Case cases[] = {
      {"plain", {1, 1, 0}, 180},
      {"mirrored", {-1, 1, 0}, 180},
      {"quarter-turned", quarter, 90},
      {"upside down", {1, -1, 0}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Ship a = Make({0, 0}, {});
    Ship b = Make({0, 7}, c.other, c.rotation);
    const Vector2 inB = b.port->part->LocalPosition() - b.tank->LocalPosition();
    a.port->Dock(b.port);
    Frames(1);
    Vessel* merged = a.port->part->vessel.get();
    ASSERT_EQ(b.port->part->vessel.get(), merged);
    ASSERT_EQ(b.tank->vessel.get(), merged);
    EXPECT_FALSE(a.port->enabled());
    EXPECT_FALSE(b.port->enabled());
    EXPECT_EQ(a.port->light->targetTime.floatValue(), 0) << "grey light";
    // Faces touch: same centre, and the port parts meet along a line, as do all others.
    const Vector2 fa = FaceCentre(a.port), fb = FaceCentre(b.port);
    EXPECT_NEAR(fa.x, fb.x, 1e-4);
    EXPECT_NEAR(fa.y, fb.y, 1e-4);
    const std::vector<Part*>& parts = merged->partsManager->parts;
    ASSERT_EQ(parts.size(), 4u);
    for (size_t i = 0; i < parts.size(); ++i)
      for (size_t j = i + 1; j < parts.size(); ++j)
        EXPECT_LT(Overlap(Bounds(parts[i]), Bounds(parts[j])), 1e-4) << parts[i]->partData->name << " / "
                                                                      << parts[j]->partData->name;
    // The docked vessel is turned as a whole: its parts keep their places relative to each other.
    const Vector2 now = b.port->part->LocalPosition() - b.tank->LocalPosition();
    EXPECT_NEAR(std::hypot(now.x, now.y), std::hypot(inB.x, inB.y), 1e-4);
    EXPECT_EQ(b.tank->orientation.x * b.tank->orientation.y, c.other.x * c.other.y);
    EXPECT_EQ(b.port->part->joints.size(), 2u);
    merged->DestroyVessel();
    Frames(1);
  }
}

TEST_F(Docking, TheMainVesselsPortPullsItInAndDocksOnTheSameStepAtAnyFrameRate) {
  // Faces 3 m apart: the main vessel's port pulls the main vessel; the target is not pulled.
  auto run = [&](double frameTime, bool& targetStill) {
    Ship a = Make({0, 0}, {});
    Ship b = Make({0, 2.5f + 3 + 2.5f}, {1, 1, 0}, 180);
    Ref::mainVessel = engine::Handle<Vessel>(a.vessel);
    int steps = 0;
    targetStill = true;
    for (int frame = 0; frame < 2000 && a.port->enabled(); ++frame) {
      engine.RunFrames(1, frameTime);
      steps += engine.stepsThisFrame();
      if (a.port->enabled() && std::hypot(Body(b.vessel).GetVelocity().x, Body(b.vessel).GetVelocity().y) > 0)
        targetStill = false;
    }
    EXPECT_FALSE(a.port->enabled());
    Vessel* merged = a.port->part->vessel.get();
    EXPECT_EQ(b.tank->vessel.get(), merged);
    EXPECT_EQ(Ref::mainVessel.get(), merged);
    // They fly on as one: a push moves both, and the ports stay face to face.
    Body(merged).SetVelocity({3, 1});
    Frames(60);
    EXPECT_EQ(b.tank->vessel.get(), merged);
    const Vector2 gap = b.port->WorldPosition() - a.port->WorldPosition();
    EXPECT_NEAR(std::hypot(gap.x, gap.y), 1.0f, 1e-3);
    EXPECT_GT(b.tank->node()->worldPosition().x, 2.5f);
    merged->DestroyVessel();
    Ref::mainVessel = {};
    Frames(1);
    return steps;
  };
  bool still60 = false, still30 = false;
  const int at60 = run(1.0 / 60, still60);
  const int at30 = run(1.0 / 30, still30);
  EXPECT_GT(at60, 10);
  EXPECT_NEAR(at30, at60, 1);
  EXPECT_TRUE(still60);
  EXPECT_TRUE(still30);
}

TEST_F(Docking, NoPullOrDockingDuringWarpOrBetweenPortsOfOneVessel) {
  Ship a = Make({0, 0}, {});
  Ship b = Make({0, 2.5f + 0.1f + 2.5f}, {1, 1, 0}, 180);  // within docking distance
  Ref::timeWarping = true;
  Frames(5);
  Ref::timeWarping = false;
  EXPECT_TRUE(a.port->enabled());
  EXPECT_NE(a.vessel, b.vessel);
  // Two free ports on one vessel: a second port on a's side never pulls it.
  Part* second = Shipped("Docking Port", {3, 0});
  Part::Joint::Create({3, 0}, a.tank, second, 3, 0, false);
  b.vessel->DestroyVessel();
  Frames(1);
  a.vessel->partsManager->UpdatePartsGruping(false, *a.vessel);
  Frames(5);
  EXPECT_NEAR(Body(a.tank->vessel.get()).GetVelocity().x, 0, 1e-6);
  EXPECT_TRUE(second->GetModule<DockingPortModule>()->enabled());
}

TEST_F(Docking, ARestoredPortJoinedToAPortStartsDocked) {
  Ship a = Make({0, 0}, {});
  Ship b = Make({0, 10}, {});
  EXPECT_TRUE(a.port->enabled());
  Part::Joint::Create({0, 1}, a.port->part, b.port->part, 1, 1, false);
  a.port->OnPartLoaded();
  EXPECT_FALSE(a.port->enabled());
  a.port->Enable();
  EXPECT_TRUE(a.port->enabled());
  b.port->SetEnabled(false);
  a.port->EnableOther();
  EXPECT_TRUE(b.port->enabled());
}

}  // namespace
}  // namespace apsis::test
