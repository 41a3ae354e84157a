// The map in the shipped Game scene, driven by keys and synthetic touches: M opens it, a tap on a
// body's pixel selects it, its menu focuses and targets it, and untargeting hides the markers.
#include <gtest/gtest.h>

#include "app/component_types.hpp"
#include "app/scenes.hpp"
#include "core/input_controller.hpp"
#include "core/menu_manager.hpp"
#include "core/ref.hpp"
#include "engine/engine.hpp"
#include "engine/input/input.hpp"
#include "engine/input/input_system.hpp"
#include "engine/input/keys.hpp"
#include "engine/layers.hpp"
#include "engine/node.hpp"
#include "engine/physics/collider.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/render_system.hpp"
#include "engine/render/screen.hpp"
#include "engine/ui/ui_rect.hpp"
#include "flight/controller.hpp"
#include "flight/controls/flight_controls.hpp"
#include "flight/flight_fixture.hpp"
#include "flight/part.hpp"
#include "flight/vessel.hpp"
#include "map/map.hpp"
#include "planets/asset_loader.hpp"
#include "support/temp_folder.hpp"

namespace apsis::test {
namespace {

constexpr double kFrame = 1.0 / 60;

// Loads the real Game scene with a substitute rocket and steps it by hand at 60 frames a second.
// Input is queued first and takes effect in the frames run after it, so each helper both queues
// and runs frames. Much of the state lives in statics, which the constructor sets and the
// destructor puts back.
class MapSceneTest : public testing::UserDirTest {
 protected:
  MapSceneTest() {
    engine::Screen::SetSize(1280, 720);
    engine::Input::Main().SetScreen(1280, 720);
    app::RegisterComponentTypes();
    Vessel::InstallPartHooks();
    eng.AddSystem<engine::InputSystem>();
    eng.AddSystem<engine::RenderSystem>(nullptr);
    app::RegisterScenes(eng);
    // A two-tank rocket on the pad stands in for the launched design.
    Controller::createPartsFromBuild = [this](Double3 pad) {
      // The offset is taken off in double precision before the cast to float, which leaves a small
      // scene coordinate even if the pad's own position is large.
      const Double3 at = pad - Ref::positionOffset;
      engine::Node* n = engine::Node::Create("Tank");
      n->SetLocalPosition({static_cast<float>(at.x), static_cast<float>(at.y), 0});
      n->SetLayer(engine::layers::FromName("Parts"));
      n->AddComponent<engine::BoxCollider>()->SetSize({2, 4});
      Part* p = n->AddComponent<Part>();
      p->partData = &tank;
      p->mass = 1;
      auto made = Controller::Main()->CreateVesselsFromParts({p}, {}, 0, VesselThrottle::Make(false, 0.65f), {});
      // An empty result reports a failed launch to the caller and also keeps front() from being
      // read on an empty list.
      if (made.empty()) return false;
      Ref::mainVessel = engine::Handle<Vessel>(made.front());
      return true;
    };
    Ref::currentScene = Ref::SceneType::Build;
    // The launch hook is installed before this call, so that loading the scene can use it to build
    // the rocket.
    EXPECT_TRUE(Ref::LoadScene(Ref::SceneType::Game));
    eng.RunFrames(2, kFrame);
  }
  ~MapSceneTest() override {
    // The hook captured `this`, so it must not outlive the fixture.
    Controller::createPartsFromBuild = nullptr;
    Ref::velocityOffset = Ref::positionOffset = {};
    Ref::mapView = false;
    Ref::mainVessel = {};
  }

  // Press and release go into separate frames so the key is seen as held for one frame. The 30
  // frames afterwards last half a second.
  void Key(engine::KeyCode key) {
    auto& in = engine::Input::Main();
    in.QueueKey(key, true);
    eng.Frame(kFrame);
    in.QueueKey(key, false);
    eng.RunFrames(30, kFrame);  // past a double tap
  }
  // Down and up share touch id 2, which makes them one gesture, and both use the same pixel so it
  // counts as a tap and not a drag.
  void Tap(engine::Vec2 pixel) {
    auto& in = engine::Input::Main();
    in.QueueTouchDown(2, pixel);
    eng.Frame(kFrame);
    in.QueueTouchUp(2, pixel);
    eng.RunFrames(30, kFrame);
  }
  // Uses the camera as the last frame left it, so run a frame after changing zoom or position
  // before asking for a pixel.
  engine::Vec2 PixelOf(Vector2 mapPoint) const {
    engine::Vec3 s = Ref::main->Camera->WorldToScreenPoint({mapPoint.x, mapPoint.y, 0});
    return {s.x, s.y};
  }
  // Searches the buttons of the last built frame, so something must be selected already. False
  // means the menu has no such button.
  bool TapButton(MapView::Action action) {
    for (const MapFrame::Button& b : Ref::map->frame().buttons)
      if (b.action == static_cast<int>(action)) {
        Tap(PixelOf(b.centre));
        // Leaving at once matters: Tap has run frames that can refill the list this loop walks
        // over.
        return true;
      }
    return false;
  }

  engine::Engine eng;
  const PartData tank = BoxPart("Tank", 2, 4);
};

TEST_F(MapSceneTest, TapSelectFocusTargetAndUntargetAMoon) {
  ASSERT_TRUE(Ref::map);
  ASSERT_TRUE(Ref::main && Ref::main->Camera);
  EXPECT_FALSE(Ref::mapView);
  Key('m');
  ASSERT_TRUE(Ref::mapView);
  MapView* view = Ref::map->view();
  Planet* moon = AssetLoader::main->planets.Find("Luma");
  ASSERT_NE(moon, nullptr);
  EXPECT_EQ(view->followingPlanet, AssetLoader::main->planets.Find(AssetLoader::startBodyName));
  // The camera's far clip reaches the map at any zoom.
  view->UpdateMapZoom(2e7);
  eng.Frame(kFrame);
  // The map's depth must lie strictly between the near and far clip planes, or the camera would
  // cut the map away.
  EXPECT_GT(Ref::main->Camera->farClip, Ref::map->frame().depth);
  EXPECT_LT(Ref::main->Camera->nearClip, Ref::map->frame().depth);

  Tap(PixelOf(view->NodePosition(moon)));
  ASSERT_EQ(view->selected.planet, moon);
  ASSERT_TRUE(TapButton(MapView::Action::Focus));
  EXPECT_EQ(view->followingPlanet, moon);
  // Focus sets the zoom to 2.5 spheres of influence; the tolerance scales with the same length
  // because the values are large.
  EXPECT_NEAR(view->mapPosition.z, 2.5 * moon->SOI, 1e-6 * moon->SOI);

  // Taps the moon afresh to bring its menu back, since the target button exists only while the
  // moon is selected.
  Tap(PixelOf(view->NodePosition(moon)));
  ASSERT_EQ(view->selected.planet, moon);
  ASSERT_TRUE(TapButton(MapView::Action::Target));
  EXPECT_EQ(view->target.planet, moon);
  EXPECT_TRUE(Ref::map->frame().targetMarker);

  Tap(PixelOf(view->NodePosition(moon)));
  ASSERT_TRUE(TapButton(MapView::Action::Target));  // now "Unset Target"
  EXPECT_FALSE(view->target);
  EXPECT_FALSE(Ref::map->frame().targetMarker);
  EXPECT_TRUE(Ref::map->frame().meshes.empty());

  // The wheel zooms the map (not the flight camera), a drag pans it.
  const double zoom = view->mapPosition.z;
  // Kept to show that the scroll below reaches the map alone; the later comparison is exact
  // because the value must not change at all.
  const float flightDistance = Controller::Main()->cameraDistanceGame;
  engine::Input::Main().QueueScroll(-3);
  eng.Frame(kFrame);
  EXPECT_GT(view->mapPosition.z, zoom * 1.2);
  EXPECT_EQ(Controller::Main()->cameraDistanceGame, flightDistance);
  const Vector2 before = view->NodePosition(moon);
  auto& in = engine::Input::Main();
  // Down, move and up each get their own frame, so the 60 pixel move to the right is seen as a
  // drag.
  in.QueueTouchDown(2, {640, 360});
  eng.Frame(kFrame);
  in.QueueTouchMove(2, {700, 360});
  eng.Frame(kFrame);
  in.QueueTouchUp(2, {700, 360});
  eng.RunFrames(30, kFrame);
  EXPECT_GT(view->NodePosition(moon).x, before.x);  // the map follows the finger

  // Esc clears a selection and leaves the flight alone; M closes the map.
  Tap(PixelOf(view->NodePosition(moon)));
  // Makes sure there is a selection to clear; otherwise the check after Esc would pass without
  // proving anything.
  ASSERT_TRUE(view->selected);
  Key(engine::keys::kEscape);
  EXPECT_FALSE(view->selected);
  ASSERT_NE(MenuManager::main, nullptr);
  // Esc was used up by the selection, so it must not also have opened the warning dialog.
  EXPECT_FALSE(MenuManager::main->warningOpen());
  Key('m');
  EXPECT_FALSE(Ref::mapView);
  EXPECT_LT(Ref::main->Camera->node()->localPosition().z, 0);
}

// A selection at any edge of the screen keeps its whole menu on screen and clear of the throttle
// bar, which lies over the map and would take the taps, in both orientations.
TEST_F(MapSceneTest, TheSelectionMenuStaysOnScreenAndLeftOfTheThrottleBarAtEveryEdge) {
  Key('m');
  ASSERT_TRUE(Ref::mapView);
  MapView* view = Ref::map->view();
  Planet* moon = AssetLoader::main->planets.Find("Luma");
  ASSERT_NE(moon, nullptr);
  engine::Node* ui = eng.Find("Flight Interface");
  FlightControls* controls = ui ? ui->GetComponent<FlightControls>() : nullptr;
  ASSERT_TRUE(controls && controls->throttleBar);
  struct Size {
    int w, h;
  };
  for (const Size size : {Size{1280, 720}, Size{720, 1280}}) {
    engine::Screen::SetSize(size.w, size.h);
    engine::Input::Main().SetScreen(size.w, size.h);
    view->UpdateMapZoom(2e7);
    // Selects directly instead of tapping, so the test does not depend on where the moon lies at
    // this screen size.
    view->Select({moon, nullptr});
    // Runs frames at the new size before the throttle bar's rectangle is read below.
    eng.RunFrames(2, kFrame);
    const float w = static_cast<float>(size.w), h = static_cast<float>(size.h);
    const engine::Rect bar = controls->throttleBar->GetComponent<engine::UIRect>()->PixelRect();
    // Right, left, both vertical edges and one corner. At 1280x720 the first point is (1254.4,
    // 360), close to the right edge where the bar must be avoided.
    for (const engine::Vec2 at : {engine::Vec2{0.98f * w, h / 2}, engine::Vec2{0.02f * w, h / 2},
                                  engine::Vec2{w / 2, 0.98f * h}, engine::Vec2{w / 2, 0.02f * h},
                                  engine::Vec2{0.98f * w, 0.02f * h}}) {
      SCOPED_TRACE(std::to_string(size.w) + "x" + std::to_string(size.h) + " at " + std::to_string(at.x) + "," +
                   std::to_string(at.y));
      const engine::Vec2 now = PixelOf(view->NodePosition(moon));
      // With the moon at x = 640 and a goal of 1254.4, the drag is -614.4: the view centre goes
      // left and the moon appears further right.
      Ref::map->ApplyDraging({now.x - at.x, now.y - at.y});  // the view centre moves, the map the other way
      eng.RunFrames(2, kFrame);
      const engine::Vec2 moved = PixelOf(view->NodePosition(moon));
      // Confirms that the moon really reached the edge, within 2 pixels, before the menu is judged
      // there.
      ASSERT_NEAR(moved.x, at.x, 2);
      ASSERT_NEAR(moved.y, at.y, 2);
      ASSERT_EQ(view->selected.planet, moon);
      const auto& buttons = Ref::map->frame().buttons;
      // An empty menu would let the loop below pass without checking a single button.
      ASSERT_FALSE(buttons.empty());
      for (const MapFrame::Button& b : buttons) {
        // Projects two opposite corners of the button; min and max then give its extent whichever
        // way the axes run on screen.
        const engine::Vec2 low = PixelOf(b.centre - b.halfSize), high = PixelOf(b.centre + b.halfSize);
        EXPECT_GE(std::min(low.x, high.x), 0) << b.text;
        EXPECT_GE(std::min(low.y, high.y), 0) << b.text;
        // The right limit is the bar's left edge, not the screen width, so no button can lie
        // beneath the bar.
        EXPECT_LE(std::max(low.x, high.x), bar.x) << b.text;
        EXPECT_LE(std::max(low.y, high.y), h) << b.text;
      }
    }
  }
  // Screen and input sizes are shared by the whole process, so the landscape size is put back for
  // whatever runs next.
  engine::Screen::SetSize(1280, 720);
  engine::Input::Main().SetScreen(1280, 720);
}

}  // namespace
}  // namespace apsis::test
