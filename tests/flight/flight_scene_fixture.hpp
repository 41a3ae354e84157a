#pragma once
// The shipped flight scene's objects (data/Templates/Game Scene.json: the controller with its warp
// speeds and the launch pad) around the home system, with vessels made of box parts.
#include <cmath>

#include "core/ref.hpp"
#include "engine/layers.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/physics_system.hpp"
#include "engine/templates.hpp"
#include "vessel_fixture.hpp"

namespace apsis::test {

class FlightScene : public VesselTest {
 protected:
  FlightScene() {
    // The bare controller of the vessel fixture gives way to the scene's.
    engine.DestroyImmediate(controller->node());
    const engine::Template* scene = engine::Template::Load("Game Scene");
    EXPECT_NE(scene, nullptr);
    controller = scene->Instantiate()->GetComponent<Controller>();
    controller->startAdress = "Home";
    controller->loadedPlanet = home.home;
    Ref::controller = engine::Handle<Controller>(controller);
    Ref::noDrag = true;
    controller->UpdatePositionOffset(Ref::positionOffset, true);
  }

  Double3 Pad() const { return {Controller::kLaunchPadX, home.home->Radius() + Controller::kLaunchPadHeight, 0}; }

  // A vessel of `count` stacked tanks whose bottom stands at `global`, made the main vessel when
  // asked; the origin is put at `origin` first when given.
  Vessel* StackAt(Double3 global, int count = 2, Vector2 velocity = {}, bool main = true) {
    const Double3 scene = global - Ref::positionOffset;
    std::vector<Part*> parts = Stack(tank, count, {static_cast<float>(scene.x), static_cast<float>(scene.y)});
    for (Part* p : parts) {
      p->node()->SetLayer(engine::layers::FromName("Parts"));
      auto* box = p->node()->AddComponent<engine::BoxCollider>();
      box->SetSize({2, 2});
      box->SetOffset({0, 1});
    }
    Vessel* v = Form(parts.front(), velocity);
    if (main) Ref::mainVessel = engine::Handle<Vessel>(v);
    return v;
  }
  // Puts the origin at a global point, the pad and vessels following.
  void MoveOrigin(Double3 global) { controller->UpdatePositionOffset(global); }

  static double Distance(Double3 a, Double3 b) { return std::hypot(a.x - b.x, a.y - b.y); }
  void Steps(int n) {
    for (int i = 0; i < n; ++i) engine.Frame(engine.fixedDeltaTime());
  }
};

}  // namespace apsis::test
