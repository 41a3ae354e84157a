// The shipped parts in their flight states: flames burning, the parachute open, legs out, RCS firing.
#include <gtest/gtest.h>

#include "app/component_types.hpp"
#include "engine/engine.hpp"
#include "engine/node.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/render_system.hpp"
#include "engine/templates.hpp"
#include "flight/modules/move_module.hpp"
#include "flight/modules/values_module.hpp"
#include "flight/part.hpp"
#include "render_fixture.hpp"

namespace apsis::engine::testing {
namespace {

// Renders shipped part templates in their active states and checks the engine flame's colour.
// SetUp builds the engine, render system and orthographic camera; Place instantiates the parts,
// and Move reaches their move modules. The test lets modules start, sets their values and targets,
// then steps simulated time before capturing.
class FlightPartsRender : public RenderTest {
 protected:
  void SetUp() override {
    RenderTest::SetUp();
    // A skip in the base SetUp only returns from that function, so this one must leave too.
    if (IsSkipped()) return;
    app::RegisterComponentTypes();
    system = &engine.AddSystem<RenderSystem>(window.get());
    Node* cam = Node::Create("Camera");
    cam->SetLocalPosition({0, 6, -10});
    camera = cam->AddComponent<Camera>();
    camera->orthographic = true;
    // Half the view height: 20 units fill the 400-pixel capture, giving 20 pixels per unit.
    camera->orthographicSize = 10;
    camera->isMain = true;
  }
  Node* Place(const char* name, float x, float y, float scaleX = 1) {
    const Template* t = Template::Load(std::string("Parts/") + name);
    EXPECT_NE(t, nullptr) << name;
    // EXPECT_NE doesn't stop the test, so an empty node avoids dereferencing a null template.
    Node* n = t ? t->Instantiate() : Node::Create(name);
    n->SetLocalPosition({x, y, 0});
    n->SetLocalScale({scaleX, 1, 1});
    return n;
  }
  static MoveModule* Move(Node* n, size_t i = 0) { return n->GetComponents<MoveModule>().at(i); }

  Engine engine;
  RenderSystem* system = nullptr;
  Camera* camera = nullptr;
};

TEST_F(FlightPartsRender, EnginesBurnChutesOpenLegsAndThrustersMove) {
  Node* engineNode = Place("Engine Kestrel", 0, 0);
  Place("Fuel Tank 4x4", 0, 3);
  Node* leg = Place("Landing Leg", 2, 3);
  Node* legLeft = Place("Landing Leg", -2, 3, -1);
  Node* rcs = Place("RCS Block", 2, 7.5f);
  Place("Capsule", 0, 7);
  Node* chute = Place("Parachute", 0, 10);
  Node* booster = Place("Solid Booster", -6, 0);
  Node* wheel = Place("Wheel", 6, 0);
  engine.Frame(0.02);  // modules start

  engineNode->GetComponent<ValuesModule>()->SetValue(0, 1);
  booster->GetComponent<ValuesModule>()->SetValue(3, 0.8f);
  Move(engineNode, 0)->SetTargetTime(1);  // gimbal to one side
  Move(leg)->SetTargetTime(1);
  Move(legLeft)->SetTargetTime(1);
  Move(rcs, 0)->SetTargetTime(0.9f);
  Move(chute)->SetTargetTime(2);
  wheel->Find("Tyre")->SetLocalRotation(40);
  // 140 steps of 0.02 make 2.8 simulated seconds.
  engine.RunFrames(140, 0.02);
  CreateExplosion({6, 10}, 2.3f);
  engine.RunFrames(10, 0.02);

  Image image = system->Capture(engine, 400, 400);
  Save(image, "flight_parts");
  // The flame below the Kestrel's nozzle is bright and warm.
  const auto* flame = image.At(200 - 4, 200 - 6 * 20 - 30);
  // World y 0 lies 6 units below the camera, at row 200 - 120 = 80; 30 less is 1.5 units lower.
  EXPECT_GT(flame[0], 180);
  EXPECT_GT(flame[0], flame[2]);
}

}  // namespace
}  // namespace apsis::engine::testing
