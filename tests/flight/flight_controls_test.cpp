// The flight interface in the shipped Game scene, driven by synthetic touches: taps, holds and
// cancels on its buttons, the throttle slider, taps on parts, zoom, and the recovery menu; and the
// display's numbers and placements.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "app/component_types.hpp"
#include "app/scenes.hpp"
#include "core/input_controller.hpp"
#include "core/localization_manager.hpp"
#include "core/menu_manager.hpp"
#include "core/ref.hpp"
#include "engine/engine.hpp"
#include "engine/input/input.hpp"
#include "engine/files.hpp"
#include "engine/input/input_system.hpp"
#include "engine/input/keys.hpp"
#include "engine/layers.hpp"
#include "engine/node.hpp"
#include "engine/physics/collider.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/render_system.hpp"
#include "engine/render/screen.hpp"
#include "engine/ui/ui_rect.hpp"
#include "engine/ui/ui_text.hpp"
#include "flight/controller.hpp"
#include "flight/controls/flight_commands.hpp"
#include "flight/controls/flight_controls.hpp"
#include "flight/controls/fuel_transfer.hpp"
#include "flight/display/flight_camera.hpp"
#include "flight/modules/resource_module.hpp"
#include "flight/resources/resource_group.hpp"
#include "flight/display/flight_display.hpp"
#include "flight/display/readouts.hpp"
#include "flight/parts_manager.hpp"
#include "flight/vessel.hpp"
#include "support/temp_folder.hpp"
#include "vessel_fixture.hpp"

namespace apsis::test {
namespace {

// One frame at 60 Hz. Frame counts below turn into time through it: 12 frames are 0.2 s, 30 are
// half a second.
constexpr double kFrame = 1.0 / 60;
constexpr double kInf = std::numeric_limits<double>::infinity();

// Digits are cut off, not rounded: 99.99 gives 99.9 and 1234.5 gives 1234. Below 100 one decimal
// is kept, from 100 whole metres, from 10000 kilometres with one decimal; the sign doesn't change
// the step, as -12.34 and -1234 show. Infinite and undefined values give an empty text.
TEST(FlightReadouts, RoundUIKeepsItsDigitsAndUnits) {
  struct Case {
    double value;
    const char* text;
  };
  for (const Case& c : {Case{99.99, "99.9米"}, Case{100, "100米"}, Case{10000, "10.0千米"}, Case{0, "0.0米"},
                        Case{2.5e13, "25000000.0百万米"}, Case{-12.34, "-12.3米"}, Case{-1234, "-1234米"},
                        Case{12345, "12.3千米"}, Case{1234.5, "1234米"}, Case{kInf, ""}, Case{-kInf, ""},
                        Case{std::nan(""), ""}}) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(RoundUI(c.value), c.text);
  }
  // Zero stands without a decimal, small speeds keep one, and 250.7 loses its fraction by
  // truncation.
  EXPECT_EQ(SpeedText(0), "0");
  EXPECT_EQ(SpeedText(5.0), "5.0");
  EXPECT_EQ(SpeedText(5.3), "5.3");
  EXPECT_EQ(SpeedText(250.7), "250");
}

TEST(FlightReadouts, GaugeRowsForFuelSolidFuelAndPower) {
  using K = GaugeKind;
  const std::vector<K> mixed{K::Fuel, K::SolidFuel, K::Power};
  const auto a = GaugeSlots(mixed);
  ASSERT_EQ(a.size(), 2u);  // solid fuel shows no gauge
  // The group is the index in the list passed in, not the row on screen. Power therefore keeps
  // index 2 although the solid fuel before it takes no row; renumbering would tie the gauge to the
  // wrong group.
  EXPECT_EQ(a[0].group, 0);
  EXPECT_FLOAT_EQ(a[0].y, 0.08f);
  EXPECT_EQ(a[1].group, 2);
  EXPECT_FLOAT_EQ(a[1].y, 0.64f);
  const std::vector<K> twoFuels{K::Fuel, K::Fuel, K::Power};
  const auto b = GaugeSlots(twoFuels);
  ASSERT_EQ(b.size(), 3u);
  // A second fuel gauge sits 0.32 below or above the first, depending on the axis, and power
  // follows the last fuel row at a distance of 0.56: 0.08, 0.40, 0.96.
  EXPECT_FLOAT_EQ(b[0].y, 0.08f);
  EXPECT_FLOAT_EQ(b[1].y, 0.40f);
  EXPECT_FLOAT_EQ(b[2].y, 0.96f);
  EXPECT_EQ(b[2].kind, K::Power);
}

TEST(FlightReadouts, TheVelocityArrowStaysOnTheEdgeForAnyDirection) {
  // Half the width and half the height of the area, measured from its centre, so the edges lie at
  // ±300 and ±500.
  const engine::Vec2 half{300, 500};
  EXPECT_FALSE(VelocityMarkerPosition({1, 1}, half));  // 2 m/s or less: no arrow
  EXPECT_FALSE(VelocityMarkerPosition({NAN, 5}, half));
  struct Case {
    engine::Vec2 v, at;
  };
  // The direction is stretched until it meets the nearer edge. For (10, 100) the top stops it at
  // 500, which leaves x = 50; for (10, 10) the side stops it at 300. The pair of 1e30 guards
  // against squaring in float, which would overflow to infinity.
  for (const Case& c : {Case{{0, 80}, {0, 500}}, Case{{0, -3}, {0, -500}}, Case{{40, 0}, {300, 0}},
                        Case{{10, 10}, {300, 300}}, Case{{10, 100}, {50, 500}}, Case{{1e30f, 1e30f}, {300, 300}}}) {
    const auto at = VelocityMarkerPosition(c.v, half);
    ASSERT_TRUE(at);
    EXPECT_NEAR(at->x, c.at.x, 1e-3) << c.v.x << "," << c.v.y;
    EXPECT_NEAR(at->y, c.at.y, 1e-3) << c.v.x << "," << c.v.y;
  }
  // Straight up is 0 and angles grow counter-clockwise, so a velocity to the left gives 90.
  EXPECT_NEAR(VelocityMarkerAngle({0, 10}), 0, 1e-3);
  EXPECT_NEAR(VelocityMarkerAngle({-10, 0}), 90, 1e-3);
}

TEST(FlightRecovery, LowerHeightsDropOutAndLongListsFillColumns) {
  const std::vector<std::string> list = FlightCommands::RecoveryList(
      {"到达5千米高度.", "到达10千米高度.", "到达15千米高度.", "通过了卡门线，离开了大气层，进入了太空."});
  // Each drop needs more than two left: 15 km stays beside the Kármán line.
  EXPECT_EQ(list, (std::vector<std::string>{"到达15千米高度.", "通过了卡门线，离开了大气层，进入了太空."}));
  EXPECT_EQ(FlightCommands::RecoveryList({"到达5千米高度.", "到达10千米高度."}).size(), 2u);  // two stay
  // Twenty entries are too long for one column. The flag decides whether a second column may be
  // used: without it everything stays in the first, however long.
  const std::vector<std::string> many(20, "a/b");  // 5 lines each
  const auto one = FlightCommands::RecoveryColumns(many, false);
  const auto two = FlightCommands::RecoveryColumns(many, true);
  EXPECT_TRUE(one.second.empty());
  EXPECT_FALSE(two.second.empty());
  // The slash becomes a line break, a line with one space and another break; these eight
  // characters cover the bullet, the break and the start of the second half.
  EXPECT_EQ(one.first.substr(0, 8), "- a\n \n b");
}

// The shipped Game scene with a two-tank rocket on the pad and the flight interface over it.
class FlightControlsTest : public testing::UserDirTest {
 protected:
  // Order matters here: the component types and part hooks come before the scene is loaded, and
  // the hook that builds the rocket is in place before the load that needs it. A constructor can't
  // use ASSERT, so failures are noted with EXPECT and the pointers may stay null; tests check the
  // ones they use.
  FlightControlsTest() {
    engine::Screen::SetSize(750, 1334);
    engine::Input::Main().SetScreen(750, 1334);
    app::RegisterComponentTypes();
    Vessel::InstallPartHooks();
    eng.AddSystem<engine::InputSystem>();
    eng.AddSystem<engine::RenderSystem>(nullptr);
    app::RegisterScenes(eng);
    Controller::createPartsFromBuild = [this](Double3 pad) {
      // The pad arrives in global coordinates, while nodes live in a scene shifted by
      // positionOffset. Subtracting it first keeps the numbers small enough for the float
      // positions below.
      const Double3 at = pad - Ref::positionOffset;
      Part* below = nullptr;
      Part* bottom = nullptr;
      for (int i = 0; i < 2; ++i) {
        engine::Node* n = engine::Node::Create("Tank");
        // Tanks stand 2 m apart, and the upper one gets z = 0.1, which decides the winner when a
        // tap hits both.
        n->SetLocalPosition({static_cast<float>(at.x), static_cast<float>(at.y) + 2.0f * static_cast<float>(i),
                             static_cast<float>(i) * 0.1f});
        n->SetLayer(engine::layers::FromName("Parts"));
        auto* box = n->AddComponent<engine::BoxCollider>();
        // With the offset of 1 each box runs from 1 m below its node to 3 m above it.
        box->SetSize({2, 4});  // each box reaches into the other: a tap on the seam hits both
        box->SetOffset({0, 1});
        Part* p = n->AddComponent<Part>();
        p->partData = &tank;
        p->mass = 1;
        p->centerOfMass = {0, 1, 0};
        if (below) Part::Joint::Create({0, 2}, below, p, 1, 0, true);
        else bottom = p;
        below = p;
      }
      auto made = Controller::Main()->CreateVesselsFromParts({bottom}, {}, 0, VesselThrottle::Make(false, 0.65f), {});
      // An empty result is reported as failure before front() is called, which is undefined on an
      // empty vector.
      if (made.empty()) return false;
      Ref::mainVessel = engine::Handle<Vessel>(made.front());
      return true;
    };
    // The game scene is entered as if from the build scene, which is what makes this a first
    // launch with its hints.
    Ref::currentScene = Ref::SceneType::Build;
    EXPECT_TRUE(Ref::LoadScene(Ref::SceneType::Game));
    eng.RunFrames(2, kFrame);
    rocket = Ref::mainVessel.get();
    EXPECT_NE(rocket, nullptr);
    // Given by hand, since the rocket consists of two plain tanks. Tests that want a refusal take
    // it away again.
    if (rocket) rocket->controlAuthority = true;
    controls = FindComponent<FlightControls>();
    commands = FindComponent<FlightCommands>();
    EXPECT_NE(controls, nullptr);
    EXPECT_NE(commands, nullptr);
  }
  // These are statics and would carry over into the next test. The build hook matters most: it
  // captured this fixture and would be called on a destroyed object.
  ~FlightControlsTest() override {
    Controller::createPartsFromBuild = nullptr;
    Ref::velocityOffset = Ref::positionOffset = {};
    Ref::timeWarping = false;
    Ref::mainVessel = {};
    InputController::InputEnabled(true);
  }
  // The shipped design launched by the real assembly, `frames` frames after the flight scene loaded
  // again; the main vessel, or null.
  Vessel* LaunchShipped(const std::string& name, int frames) {
    // With the hook cleared, the scene assembles the rocket from the saved design instead of the
    // two tanks. The pointers `rocket`, `controls` and `commands` were taken from the scene loaded
    // earlier, so callers work with the returned vessel and look components up anew.
    Controller::createPartsFromBuild = nullptr;
    const auto design = engine::files::ReadText(engine::files::DataDir() / "Blueprints" / (name + ".bp"));
    EXPECT_TRUE(design) << name;
    // The design has to be saved under the launch key before the scene loads. A missing design or
    // a failed save ends here with null, which callers must check.
    if (!design || !Ref::SaveJsonString(*design, Saving::SaveKey::ToLaunch)) return nullptr;
    Ref::currentScene = Ref::SceneType::Build;
    if (!Ref::LoadScene(Ref::SceneType::Game)) return nullptr;
    eng.RunFrames(frames, kFrame);
    return Ref::mainVessel.get();
  }
  template <typename T>
  T* FindComponent() {
    engine::Node* root = eng.Find("Flight Interface");
    return root ? root->GetComponent<T>() : nullptr;
  }
  // Gives the middle of a control in screen pixels, the space that touches are queued in. It needs
  // a laid-out rectangle, so after a resize run frames first.
  engine::Vec2 Centre(engine::Node* n) const {
    const engine::Rect r = n->GetComponent<engine::UIRect>()->PixelRect();
    return {r.x + r.w / 2, r.y + r.h / 2};
  }
  // Down, `held` frames (the finger moving by `move` each frame), then up or cancelled.
  void Press(engine::Vec2 at, int held, bool cancel = false, engine::Vec2 move = {}) {
    // Events are queued and take effect in the following frame. A press with `held` = 2 thus runs
    // three frames: two with the finger down and a last one that delivers the release or the
    // cancel.
    auto& in = engine::Input::Main();
    in.QueueTouchDown(2, at);
    for (int i = 0; i < held; ++i) {
      eng.Frame(kFrame);
      // Counted inside the loop, while the finger is down; an axis of -1 is steering left. The
      // frame of the release isn't counted.
      steeredFrames += Ref::inputController->horizontalAxis == -1 ? 1 : 0;
      // The position is carried along, so the release happens where the finger ended and not where
      // it began.
      at = at + move;
      if (move.x != 0 || move.y != 0) in.QueueTouchMove(2, at);
    }
    if (cancel) in.CancelAllTouches();
    else in.QueueTouchUp(2, at);
    eng.Frame(kFrame);
  }

  // Down, one frame later moved up by dy pixels, then up.
  void Slide(engine::Vec2 at, float dy) {
    auto& in = engine::Input::Main();
    in.QueueTouchDown(2, at);
    eng.Frame(kFrame);
    in.QueueTouchMove(2, at + engine::Vec2{0, dy});
    eng.Frame(kFrame);
    in.QueueTouchUp(2, at + engine::Vec2{0, dy});
    eng.Frame(kFrame);
  }

  engine::Engine eng;
  const PartData tank = BoxPart("Tank", 2, 2);
  Vessel* rocket = nullptr;
  FlightControls* controls = nullptr;
  FlightCommands* commands = nullptr;
  // Press adds to this and doesn't reset it, so a test sets it to 0 before the press it wants to
  // measure.
  int steeredFrames = 0;
};

TEST_F(FlightControlsTest, OnlyATapTogglesTheThrottleAndAHeldArrowSteersEveryFrame) {
  ASSERT_TRUE(rocket && controls);
  engine::Node* toggle = eng.Find("Flight Interface")->Find("Flight Canvas/Controls/Throttle Toggle");
  ASSERT_NE(toggle, nullptr);
  struct Case {
    const char* name;
    int frames;
    bool cancel;
    bool toggled;
  };
  // Two frames count as a tap. Fifteen frames, a quarter of a second, are a hold and must not
  // toggle, nor may a short press that is cancelled.
  for (const Case& c : {Case{"2-frame tap", 2, false, true}, Case{"15-frame hold", 15, false, false},
                        Case{"cancel", 2, true, false}}) {
    SCOPED_TRACE(c.name);
    const bool before = rocket->throttle->throttleOn;
    Press(Centre(toggle), c.frames, c.cancel);
    eng.RunFrames(3, kFrame);
    EXPECT_EQ(rocket->throttle->throttleOn != before, c.toggled);
    steeredFrames = 0;
    Press(Centre(controls->leftArrow.get()), c.frames, c.cancel);
    // Steering works differently from the toggle: it acts while the finger is down, so a press of
    // 15 frames gives 15 steered frames, and a cancel afterwards takes none of them back.
    EXPECT_EQ(steeredFrames, c.frames);  // held: steers every frame, also before a cancel
    EXPECT_EQ(Ref::inputController->horizontalAxis, 0);
  }
}

TEST_F(FlightControlsTest, TheThrottleSliderFollowsTheFingerAndRefusesWithoutControl) {
  ASSERT_TRUE(rocket && controls);
  engine::Node* bar = controls->throttleBar.get();
  // A first flight from the build scene shows the hints; sliding the throttle puts its own away.
  ASSERT_TRUE(controls->instructionSlideThrottleHolder && controls->instructionToggleThrottleHolder);
  EXPECT_TRUE(controls->instructionSlideThrottleHolder->activeSelf());
  EXPECT_TRUE(controls->instructionToggleThrottleHolder->activeSelf());
  EXPECT_TRUE(controls->instructionsPartsHolder->activeSelf());
  // Starts from 0 with the throttle on, so the slide alone accounts for the value checked next.
  rocket->SetThrottle(VesselThrottle::Make(true, 0));
  Slide(Centre(bar), 159);
  EXPECT_NEAR(rocket->throttle->throttleRaw, 0.5f, 1e-4);
  EXPECT_FALSE(controls->instructionSlideThrottleHolder->activeSelf());
  EXPECT_TRUE(controls->instructionToggleThrottleHolder->activeSelf());
  // Switched off and on again: the first call puts the toggle's hint away, the second restores the
  // state that the rest of the test expects.
  commands->ToggleThrottle();
  EXPECT_FALSE(controls->instructionToggleThrottleHolder->activeSelf());
  commands->ToggleThrottle();
  EXPECT_TRUE(rocket->throttle->throttleOn);
  // With 159 pixels worth half the range, 400 are worth about 1.26, more than the whole range; the
  // value has to stop at 1.
  Slide(Centre(bar), 400);
  EXPECT_FLOAT_EQ(rocket->throttle->throttleRaw, 1);
  eng.RunFrames(2, kFrame);
  auto* percent = eng.Find("Flight Interface")->Find("Flight Canvas/Controls/Throttle Bar/Percent")->GetComponent<engine::UIText>();
  EXPECT_EQ(percent->text, "100%");

  rocket->controlAuthority = false;
  // Each slide would take about 0.09 off the throttle if it were accepted. Without control the
  // value stays at 1 and the player gets a message, which must still be clearly visible.
  Slide(Centre(bar), -30);
  Slide(Centre(bar), -30);
  EXPECT_FLOAT_EQ(rocket->throttle->throttleRaw, 1);
  EXPECT_EQ(MenuManager::main->msgText->text, Tr("无法控制"));
  EXPECT_GT(MenuManager::MessageAlpha(), 0.6f);
}

TEST_F(FlightControlsTest, TappingOverlappingPartsFindsTheTopOneAndRefusesWithoutControl) {
  ASSERT_TRUE(rocket);
  // The two boxes overlap between 1 and 3 m above the bottom of the stack; the upper one lies higher in z.
  const engine::Vec3 bottom = rocket->partsManager->parts.front()->node()->worldPosition();
  // At 2.5 m the point lies in both boxes, the lower from -1 to 3 and the upper from 1 to 5, so
  // the choice has to fall by z and not by which collider is found first.
  Part* top = FlightControls::PointCastPart({bottom.x, bottom.y + 2.5f});
  ASSERT_NE(top, nullptr);
  Part* higher = nullptr;
  // The expected part is found from the z positions themselves, so the test doesn't depend on the
  // order in which the vessel lists its parts.
  for (Part* p : rocket->partsManager->parts)
    if (!higher || p->node()->localPosition().z > higher->node()->localPosition().z) higher = p;
  EXPECT_EQ(top, higher);
  EXPECT_GT(higher->node()->localPosition().z, rocket->partsManager->parts.front()->node()->localPosition().z +
                                                   (higher == rocket->partsManager->parts.front() ? -1 : 0.05f));
  EXPECT_EQ(FlightControls::PointCastPart({bottom.x + 50, bottom.y}), nullptr);

  rocket->controlAuthority = false;
  // Half a metre up lies in the lower box alone, so the refusal comes from the missing control and
  // not from an ambiguous hit.
  FlightControls::PointCastParts({bottom.x, bottom.y + 0.5f});
  EXPECT_EQ(MenuManager::main->messageText(), "无法控制。火箭需要一个可控太空舱或探测器");
}

// A finger on the parachute of a rocket climbing or falling fast uses the parachute: the tap is read
// where the picture showed it, though the physics has moved the rocket on before the tap is handled.
TEST_F(FlightControlsTest, ATapOnAFastRocketUsesThePartDrawnUnderTheFinger) {
  for (float speed : {0.f, 90.f, -90.f}) {
    SCOPED_TRACE(speed);
    // Launched afresh for each speed, because the tap of the previous round has already used that
    // parachute.
    Vessel* lander = LaunchShipped("Lander", 30);
    ASSERT_TRUE(lander && lander->partsManager && lander->partsManager->rb2d);
    lander->controlAuthority = true;
    Part* chute = nullptr;
    for (Part* p : lander->partsManager->parts)
      if (p->partData && p->partData->name == "Parachute") chute = p;
    ASSERT_NE(chute, nullptr);
    // The middle of what a tap hits of the parachute, at rest, relative to its node.
    const engine::Vec3 origin = chute->node()->worldPosition();
    float low = 1e9f, high = -1e9f;
    // Probes the parachute in steps of 5 cm and keeps the lowest and highest hit. If nothing is
    // hit, low stays above high and the assertion below stops the test before a meaningless middle
    // is used.
    for (float dy = -2; dy <= 2; dy += 0.05f)
      if (FlightControls::PointCastPart({origin.x, origin.y + dy}) == chute) {
        low = std::min(low, dy);
        high = std::max(high, dy);
      }
    ASSERT_LT(low, high);
    // At 90 m/s the rocket moves 1.5 m in one frame, enough for a tap read against the newer
    // position to miss the parachute.
    lander->partsManager->rb2d->SetVelocity({0, speed});
    eng.Frame(kFrame);  // the picture the player sees
    const engine::Vec3 at = chute->node()->worldPosition();
    // Taken after the frame was drawn and before the next one runs, so the pixel belongs to the
    // picture on screen.
    const engine::Vec3 pixel = engine::Camera::Main()->WorldToScreenPoint({at.x, at.y + (low + high) / 2, 0});
    auto& in = engine::Input::Main();
    // Clears the text left by the previous speed, which also names the parachute and would let a
    // missed tap pass.
    MenuManager::ShowMsg("", 0, true);
    in.QueueTouchDown(2, {pixel.x, pixel.y});
    eng.Frame(kFrame);
    in.QueueTouchUp(2, {pixel.x, pixel.y});
    eng.Frame(kFrame);
    EXPECT_NE(MenuManager::main->messageText().find("降落伞"), std::string::npos)
        << "the tap found no parachute; the message reads \"" << MenuManager::main->messageText() << "\"";
  }
}

TEST_F(FlightControlsTest, ZoomStaysFiniteAndInBounds) {
  ASSERT_TRUE(controls);
  Controller& c = *Ref::controller;
  // Includes pinches that begin or end with the fingers at distance 0, where a plain ratio divides
  // by zero, and the wheel in both directions.
  for (float f : {Touch::PinchFactor(10, 100), Touch::PinchFactor(0, 0), Touch::PinchFactor(50, 0),
                  Touch::WheelFactor(15), Touch::WheelFactor(-15)}) {
    // Zoom compounds: even a factor of 2 would leave the float range after 128 calls, so 200 calls
    // show that the distance is held at its limits on the way and not just checked once.
    for (int i = 0; i < 200; ++i) controls->ApplyZoom(f);
    EXPECT_TRUE(std::isfinite(c.cameraDistanceGame));
    EXPECT_GE(c.cameraDistanceGame, FlightControls::kMinCameraDistance);
    EXPECT_LE(c.cameraDistanceGame, FlightControls::kMaxCameraDistance);
  }
  // An undefined factor must not reach the stored distance, since later multiplications could not
  // bring it back.
  controls->ApplyZoom(NAN);
  EXPECT_TRUE(std::isfinite(c.cameraDistanceGame));
  // Past 100 km the camera shows the scaled view (on the pad the vessel is far below 500 km).
  auto* camera = FindComponent<FlightCamera>();
  ASSERT_NE(camera, nullptr);
  const unsigned scaled = engine::layers::Mask(engine::layers::FromName("Scaled Space"));
  for (float distance : {150000.f, 50000.f}) {
    c.SetCameraDistance(distance);
    eng.Frame(kFrame);
    EXPECT_EQ(camera->scaledView(), distance > 100000) << distance;
    // The two views exclude one another: the far one draws the scaled layer alone, the near one
    // everything except that layer. A test for the scaled bit by itself would miss real-size parts
    // drawn into the far view.
    EXPECT_EQ(engine::Camera::Main()->cullingMask, distance > 100000 ? scaled : ~scaled) << distance;
    // The ground stays inside the far plane however far out the camera is.
    EXPECT_GT(engine::Camera::Main()->farClip, distance > 100000 ? distance / 10000 : distance) << distance;
  }
  EXPECT_EQ(FlightCamera::ScaledSpaceThreshold(600000), 5000);
  // The drags add up, far past the limit. The bound is on the length of the offset, not on x and y
  // separately, with a little slack for rounding.
  for (int i = 0; i < 100; ++i) controls->ApplyDraging({5000, -3000});
  EXPECT_LE(std::hypot(c.viewPositons.x, c.viewPositons.y), FlightControls::kMaxViewOffset + 1e-3);
}

TEST_F(FlightControlsTest, CancellingARecoveryBringsTheControlsBack) {
  ASSERT_TRUE(rocket && commands);
  // Stands in for a selection made on the map, so the recovery has a vessel to work on without the
  // map being opened. Cleared at the end because it captures this fixture.
  Ref::controller->map.selectedVessel = [this] { return rocket; };
  commands->StartRecovery();
  EXPECT_FALSE(commands->controlsGroup->activeSelf());
  EXPECT_TRUE(commands->recoverMenuHolder->activeSelf());
  EXPECT_EQ(commands->recoverTitle->text, "Complete Mission");
  commands->CancelRecovery();
  EXPECT_TRUE(commands->controlsGroup->activeSelf());
  EXPECT_FALSE(commands->recoverMenuHolder->activeSelf());
  Ref::controller->map.selectedVessel = nullptr;
}

TEST_F(FlightControlsTest, TheDisplayShowsHeightSpeedAndThrottle) {
  eng.RunFrames(3, kFrame);
  auto* top = FindComponent<FlightDisplay>()->topRightText.get();
  ASSERT_NE(top, nullptr);
  // The expected text comes from the same formatting function, so this checks that the display is
  // fed the live speed and height. The search for the unit below keeps two empty texts from
  // passing as equal.
  EXPECT_EQ(top->text, HeightAndSpeedText(Ref::mainVessel->GetGlobalVelocity().magnitude2d(), Ref::mainVesselTerrainHeight, true));
  EXPECT_NE(top->text.find(Tr("米/秒")), std::string::npos) << top->text;
}

TEST_F(FlightControlsTest, AResizedWindowKeepsEveryControlOnScreenAndTappable) {
  ASSERT_TRUE(controls);
  struct Size {
    int w, h;
  };
  for (const Size& size : {Size{1334, 750}, Size{405, 720}, Size{1920, 1080}, Size{750, 1334}}) {
    SCOPED_TRACE(std::to_string(size.w) + "x" + std::to_string(size.h));
    // Screen and Input hold the size separately. With one of them left at the old size, the layout
    // and the touches would disagree about where a button is.
    engine::Screen::SetSize(size.w, size.h);
    engine::Input::Main().SetScreen(size.w, size.h);
    // Gives the layout time to move the controls before their rectangles are read.
    eng.RunFrames(2, kFrame);
    for (engine::Node* n : {controls->leftArrow.get(), controls->rightArrow.get(), controls->up.get(),
                            controls->down.get(), controls->left.get(), controls->right.get(), controls->throttleBar.get()}) {
      const engine::Rect r = n->GetComponent<engine::UIRect>()->PixelRect();
      EXPECT_GE(r.x, 0) << n->name();
      EXPECT_GE(r.y, 0) << n->name();
      EXPECT_LE(r.x + r.w, size.w + 0.5f) << n->name();
      EXPECT_LE(r.y + r.h, size.h + 0.5f) << n->name();
    }
    steeredFrames = 0;
    // Being on screen isn't enough: the press shows that hit testing has followed the layout to
    // the new size.
    Press(Centre(controls->leftArrow.get()), 3);
    EXPECT_EQ(steeredFrames, 3);
  }
}

TEST_F(FlightControlsTest, TheDropDownMenuOpensOnATapAndItsItemsCloseIt) {
  engine::Node* root = eng.Find("Flight Interface");
  ASSERT_NE(root, nullptr);
  engine::Node* menu = root->Find("Flight Canvas/Dropdown/Dropdown Menu");
  engine::Node* button = root->Find("Flight Canvas/Menu Button");
  ASSERT_TRUE(menu && button);
  EXPECT_FALSE(menu->activeSelf());
  Press(Centre(button), 2);
  // Half a second for the menu to unfold; a scale of 1 below means it is fully open and its items
  // are where their rectangles say.
  eng.RunFrames(30, kFrame);
  ASSERT_TRUE(menu->activeSelf());
  EXPECT_FLOAT_EQ(menu->localScale().y, 1);
  engine::Node* faster = menu->Find("AccelerateTime");
  ASSERT_NE(faster, nullptr);
  eng.RunFrames(60, kFrame);  // the rocket settles on the pad, where warp is allowed
  Press(Centre(faster), 2);
  eng.RunFrames(30, kFrame);
  // One tap raises the warp by one phase, and choosing an item also folds the menu up again.
  EXPECT_EQ(Ref::controller->timewarpPhase, 1);
  EXPECT_FALSE(menu->activeSelf());
  // Toggled twice: closed again.
  commands->ToggleDropdownMenu();
  // The second call comes while the first movement has hardly begun. The menu must end closed, not
  // stuck half open.
  commands->ToggleDropdownMenu();
  eng.RunFrames(30, kFrame);
  EXPECT_FALSE(menu->activeSelf());
}

// The map's hint (shown on first reaching space) sits on screen clear of the buttons and the other
// hints, in both orientations, and opening the map hides it.
TEST_F(FlightControlsTest, TheMapButtonOpensTheMapAndATapThereClosesIt) {
  ASSERT_NE(LaunchShipped("Two-Stage Orbiter", 30), nullptr);
  engine::Node* canvas = eng.Find("Flight Interface")->Find("Flight Canvas");
  engine::Node* button = canvas->Find("Map Button");
  ASSERT_NE(button, nullptr);
  engine::Node* hint = Ref::inputController->instructionsMap.get();
  ASSERT_NE(hint, nullptr) << "the layout hands the map hint to the input controller";
  // Rectangles that merely share an edge don't count as overlapping, because the comparisons are
  // strict.
  const auto overlaps = [](const engine::Rect& a, const engine::Rect& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
  };
  // Kept to prove that closing the map restores exactly the layers drawn before it was opened.
  const uint32_t flightMask = engine::Camera::Main()->cullingMask;
  // Portrait comes first, so the landscape round also tests that the layout moves away from
  // positions it already had.
  for (const engine::Vec2 size : {engine::Vec2{750, 1334}, engine::Vec2{1334, 750}}) {
    SCOPED_TRACE(size.x > size.y ? "landscape" : "portrait");
    engine::Screen::SetSize(static_cast<int>(size.x), static_cast<int>(size.y));
    engine::Input::Main().SetScreen(static_cast<int>(size.x), static_cast<int>(size.y));
    // Laid out only while shown: every hint at once here, though the flight shows them at different times.
    engine::Node* hints = canvas->Find("Instructions");
    // Needed in both rounds: opening the map hides its hint in the first, and the second needs it
    // shown again to have a rectangle to measure.
    for (size_t i = 0; i < hints->childCount(); ++i) hints->child(i)->SetActive(true);
    eng.RunFrames(2, kFrame);
    const engine::Rect r = hint->GetComponent<engine::UIRect>()->PixelRect();
    EXPECT_GE(r.x, 0);
    EXPECT_GE(r.y, 0);
    EXPECT_LE(r.x + r.w, size.x + 0.5f);
    EXPECT_LE(r.y + r.h, size.y + 0.5f);
    for (const char* other : {"Map Button", "Controls/Throttle Toggle", "Controls/Throttle Bar", "Controls/RCS Up",
                              "Controls/RCS Right", "Controls/Right Arrow Button", "Instructions/Parts Hint",
                              "Instructions/Slide Throttle Hint", "Instructions/Toggle Throttle Hint"}) {
      engine::Node* n = canvas->Find(other);
      ASSERT_NE(n, nullptr) << other;
      EXPECT_FALSE(overlaps(r, n->GetComponent<engine::UIRect>()->PixelRect())) << other;
    }
    // The toggle's hint, in landscape moved off the Map button beside the switch.
    EXPECT_FALSE(overlaps(button->GetComponent<engine::UIRect>()->PixelRect(),
                          canvas->Find("Instructions/Toggle Throttle Hint")->GetComponent<engine::UIRect>()->PixelRect()));
    // The same button opens and closes the map, so it has to remain tappable while the map covers
    // the flight view.
    Press(Centre(button), 2);
    EXPECT_TRUE(Ref::mapView);
    EXPECT_FALSE(hint->activeSelf());
    EXPECT_NE(engine::Camera::Main()->cullingMask, flightMask);
    Press(Centre(button), 2);
    EXPECT_FALSE(Ref::mapView);
    EXPECT_EQ(engine::Camera::Main()->cullingMask, flightMask);
  }
}

TEST_F(FlightControlsTest, EveryDropDownItemFitsItsButtonAndTheMenuTheScreenInBothLanguages) {
  engine::Node* menu = eng.Find("Flight Interface")->Find("Flight Canvas/Dropdown/Dropdown Menu");
  ASSERT_NE(menu, nullptr);
  // Shown directly, without a tap, because this test is about sizes and not about the opening
  // movement.
  menu->SetActive(true);
  for (const char* lang : {"zh", "en"}) {
    LocalizationManager::GetInstance().setLang(lang);
    for (bool landscape : {false, true}) {
      SCOPED_TRACE(std::string(lang) + (landscape ? " landscape" : " portrait"));
      const int w = landscape ? 1280 : 720, h = landscape ? 720 : 1280;
      engine::Screen::SetSize(w, h);
      // Labels and rectangles are read after two frames, once the new language and screen size
      // have reached the layout.
      eng.RunFrames(2, kFrame);
      const engine::Rect panel = menu->GetComponent<engine::UIRect>()->PixelRect();
      EXPECT_GE(panel.y, 0) << "the menu runs off the bottom";
      for (size_t i = 0; i < menu->childCount(); ++i) {
        engine::Node* item = menu->child(i);
        auto* label = item->Find("Label")->GetComponent<engine::UIText>();
        // The button's picture frames its face with the outer tenth on each side.
        EXPECT_LE(label->PreferredSize().x, item->GetComponent<engine::UIRect>()->size().x * 0.8f)
            << "\"" << label->text << "\" is wider than " << item->name();
      }
    }
  }
  // The manager is a singleton that outlives the fixture, so the language is put back for the
  // tests that compare Chinese texts.
  LocalizationManager::GetInstance().setLang("zh");
}

TEST_F(FlightControlsTest, KeysAreQuietWhileInputIsOffOrATextFieldHasTheKeyboard) {
  ASSERT_TRUE(rocket);
  auto& in = engine::Input::Main();
  struct Case {
    const char* name;
    bool inputEnabled, textField, steers;
  };
  // Both ways of silencing the keys are tried with the same input, next to a case where they work.
  // Without that case a keyboard that did nothing at all would pass.
  for (const Case& c : {Case{"input on", true, false, true}, Case{"input off", false, false, false},
                        Case{"text field", true, true, false}}) {
    SCOPED_TRACE(c.name);
    InputController::InputEnabled(c.inputEnabled);
    if (c.textField) in.StartTextInput();
    // Read anew in each case, since the first one raises the throttle and the later ones must
    // leave it exactly there.
    const float raw = rocket->throttle->throttleRaw;
    in.QueueKey(engine::keys::kLeft, true);
    in.QueueKey(engine::keys::kLeftShift, true);
    eng.RunFrames(5, kFrame);
    EXPECT_EQ(Ref::inputController->horizontalAxis == -1, c.steers);
    EXPECT_EQ(rocket->throttle->throttleRaw > raw, c.steers);
    in.QueueKey(engine::keys::kLeft, false);
    in.QueueKey(engine::keys::kLeftShift, false);
    eng.RunFrames(2, kFrame);
    // The release has to be taken in as well, so that no case leaves the rocket steering.
    EXPECT_EQ(Ref::inputController->horizontalAxis, 0);
    if (c.textField) in.StopTextInput();
    InputController::InputEnabled(true);
  }
}

TEST_F(FlightControlsTest, DuringTimeWarpAHeldArrowSaysSoOnceAndStillSteers) {
  ASSERT_TRUE(controls);
  // Sets the flag alone, without speeding up the simulation, so the message and the axis are
  // tested apart from the warp itself.
  Ref::timeWarping = true;
  auto& in = engine::Input::Main();
  in.QueueTouchDown(2, Centre(controls->leftArrow.get()));
  eng.Frame(kFrame);
  EXPECT_EQ(MenuManager::main->msgText->text, Tr("时间扭曲时无法转动"));
  // Emptied by hand: a repeated warning would have the same wording, and only on a cleared text
  // can it be noticed.
  MenuManager::main->msgText->text.clear();
  eng.RunFrames(10, kFrame);
  EXPECT_TRUE(MenuManager::main->msgText->text.empty());  // not again while held
  EXPECT_EQ(Ref::inputController->horizontalAxis, -1);
  in.QueueTouchUp(2, Centre(controls->leftArrow.get()));
  eng.Frame(kFrame);
  Ref::timeWarping = false;
}

TEST_F(FlightControlsTest, ForeignPartsDebrisAndDestroyingActOnTheRightVessels) {
  ASSERT_TRUE(rocket && commands);
  Controller& c = *Ref::controller;
  // The origin of global coordinates is the planet's centre, so the pad lies one radius plus its
  // own height along y.
  const Double3 pad(Controller::kLaunchPadX, c.loadedPlanet->Radius() + Controller::kLaunchPadHeight, 0);
  ASSERT_TRUE(Controller::createPartsFromBuild(pad + Double3(30, 0, 0)));  // a second rocket, now the controlled one
  // The hook makes the rocket it builds the main vessel, so the first one becomes the foreign one.
  // Control is then swapped to match.
  Vessel* own = Ref::mainVessel.get();
  ASSERT_NE(own, rocket);
  own->controlAuthority = true;
  rocket->controlAuthority = false;
  eng.Frame(kFrame);

  const engine::Vec3 foreign = rocket->partsManager->parts.front()->node()->worldPosition();
  FlightControls::PointCastParts({foreign.x, foreign.y + 0.5f});
  EXPECT_EQ(MenuManager::main->messageText(), "不能在不受自己控制的火箭上使用部件");

  // Destroying: the controlled one is refused; the answer re-checks the selection it was asked about.
  Vessel* selected = own;
  // Captured by reference, so assigning `selected` later changes what the map reports without
  // installing the hook again.
  c.map.selectedVessel = [&selected] { return selected; };
  commands->DestroySelectedVessel();
  EXPECT_EQ(MenuManager::main->msgText->text, Tr("无法摧毁自己控制的火箭"));
  selected = rocket;
  commands->DestroySelectedVessel();
  ASSERT_TRUE(MenuManager::main->warningOpen());
  selected = own;  // the map's selection moved while the question was open
  MenuManager::main->ConfirmWarning();
  eng.RunFrames(12, kFrame);
  // Both vessels are still there: the confirmed answer found a different selection from the one
  // the question was about, and so destroyed nothing. The 12 frames give a delayed removal time to
  // show.
  EXPECT_EQ(c.vessels.size(), 2u);
  selected = rocket;
  commands->DestroySelectedVessel();
  MenuManager::main->ConfirmWarning();
  eng.RunFrames(12, kFrame);
  ASSERT_EQ(c.vessels.size(), 1u);
  EXPECT_EQ(c.vessels.front(), own);

  // Debris: every vessel without control goes, the controlled one too when it has none.
  ASSERT_TRUE(Controller::createPartsFromBuild(pad + Double3(-30, 0, 0)));
  Vessel* debris = Ref::mainVessel.get();
  debris->controlAuthority = false;
  // Building the debris made it the main vessel, so control is handed back; the cleanup should
  // meet a controlled rocket and a foreign one without control.
  Ref::mainVessel = engine::Handle<Vessel>(own);
  commands->ConfirmEliminateDebris();
  eng.Frame(kFrame);
  ASSERT_EQ(c.vessels.size(), 1u);
  EXPECT_EQ(c.vessels.front(), own);
  own->controlAuthority = false;
  // Now the main vessel has no control either, and being the main vessel doesn't save it.
  commands->ConfirmEliminateDebris();
  eng.Frame(kFrame);
  EXPECT_TRUE(c.vessels.empty());
  // The hook refers to a local variable of this test and must not survive it.
  c.map.selectedVessel = nullptr;
}

// Ctrl lowers the throttle, but Ctrl+S and Ctrl+O in the middle of a burn must not: the throttle
// goes back to where it stood when Ctrl went down.
TEST_F(FlightControlsTest, CtrlSAndCtrlOLeaveTheThrottleWhereItWas) {
  ASSERT_TRUE(rocket);
  auto& in = engine::Input::Main();
  for (char chord : {'s', 'o'}) {
    SCOPED_TRACE(chord);
    rocket->SetThrottle(VesselThrottle::Make(true, 0.8f));
    in.QueueKey(engine::keys::kLeftCtrl, true);
    eng.RunFrames(12, kFrame);  // the save key comes a fifth of a second after Ctrl
    // Proves that Ctrl did lower the throttle in the meantime. Otherwise the 0.8 checked below
    // could mean that the key had no effect at all.
    EXPECT_LT(rocket->throttle->throttleRaw, 0.75f);
    in.QueueKey(chord, true);
    eng.Frame(kFrame);
    in.QueueKey(chord, false);
    // Ctrl is still held after the letter is released. The chord has to keep it silent until it
    // comes up, or these 12 frames would lower the throttle again.
    eng.RunFrames(12, kFrame);
    in.QueueKey(engine::keys::kLeftCtrl, false);
    eng.Frame(kFrame);
    EXPECT_FLOAT_EQ(rocket->throttle->throttleRaw, 0.8f);
    EXPECT_TRUE(rocket->throttle->throttleOn);
  }
  // Ctrl alone still lowers it.
  in.QueueKey(engine::keys::kLeftCtrl, true);
  eng.RunFrames(12, kFrame);
  in.QueueKey(engine::keys::kLeftCtrl, false);
  eng.Frame(kFrame);
  // Starting from the restored 0.8, the same 12 frames without a letter must leave a lasting
  // change.
  EXPECT_LT(rocket->throttle->throttleRaw, 0.75f);
}

TEST_F(FlightControlsTest, TheKeysFlyTheTwoStageOrbiterOffThePadAndTurnIt) {
  Vessel* orbiter = LaunchShipped("Two-Stage Orbiter", 60);  // settles onto the pad
  ASSERT_NE(orbiter, nullptr);
  // Its two tanks are two fuel groups: two gauges, the fuel label beside them.
  auto* display = FindComponent<FlightDisplay>();
  ASSERT_NE(display, nullptr);
  int shown = 0;
  // An entry can be null, so it is tested before its node is asked whether it is shown.
  for (const auto& g : display->gauges()) shown += g && g->activeSelf() ? 1 : 0;
  EXPECT_EQ(shown, 2);
  EXPECT_TRUE(display->fuelLabel->activeSelf());

  // The first flight's three hints are shown; the keys that do what they say put them away.
  InputController* input = Ref::inputController.get();
  // Takes a pointer to a member of InputController, so the three hints can be queried by name with
  // one lambda.
  auto hint = [&](engine::Handle<engine::Node> InputController::*which) { return (input->*which)->activeSelf(); };
  EXPECT_TRUE(hint(&InputController::instructionsPartsHolder));
  EXPECT_TRUE(hint(&InputController::instructionSlideThrottleHolder));
  EXPECT_TRUE(hint(&InputController::instructionToggleThrottleHolder));

  const Double3 settled = orbiter->GetGlobalPosition();
  const float raw0 = orbiter->throttle->throttleRaw;
  auto& in = engine::Input::Main();
  in.QueueKey(engine::keys::kLeftShift, true);
  eng.RunFrames(120, kFrame);
  in.QueueKey(engine::keys::kLeftShift, false);
  eng.Frame(kFrame);
  EXPECT_GT(orbiter->throttle->throttleRaw, raw0);
  EXPECT_TRUE(orbiter->throttle->throttleOn);
  // Shift opened the throttle for two seconds, but no engine has been started; a shift of less
  // than 5 cm tells standing on the pad from flying.
  EXPECT_LT((orbiter->GetGlobalPosition() - settled).magnitude2d(), 0.05);  // no engine burns yet
  EXPECT_FALSE(hint(&InputController::instructionSlideThrottleHolder));
  EXPECT_FALSE(hint(&InputController::instructionToggleThrottleHolder)) << "Shift switched the throttle on";
  EXPECT_TRUE(hint(&InputController::instructionsPartsHolder));
  in.QueueKey(engine::keys::kSpace, true);
  eng.Frame(kFrame);
  in.QueueKey(engine::keys::kSpace, false);
  EXPECT_FALSE(hint(&InputController::instructionsPartsHolder)) << "Space started an engine";
  // The last hint going away also records that the instructions were seen.
  EXPECT_TRUE(Saving::LoadSetting(Saving::SettingKey::seenGameInstructions));
  const float turn0 = orbiter->partsManager->rb2d->GetRotation();
  in.QueueKey(engine::keys::kLeft, true);
  eng.RunFrames(60, kFrame);
  in.QueueKey(engine::keys::kLeft, false);
  eng.RunFrames(60, kFrame);
  // The distance from the planet's centre grows by the height gained, so sideways drift along the
  // ground can't pass for a lift-off.
  EXPECT_GT(orbiter->GetGlobalPosition().magnitude2d() - settled.magnitude2d(), 3);  // lifted off
  // Rotation counts counter-clockwise as positive, so steering left must increase it.
  EXPECT_GT(orbiter->partsManager->rb2d->GetRotation() - turn0, 1);  // turned to the left
  // The next Space fires the separator above the burning engine: the stages part.
  const size_t parts = orbiter->partsManager->parts.size();
  in.QueueKey(engine::keys::kSpace, true);
  eng.Frame(kFrame);
  in.QueueKey(engine::keys::kSpace, false);
  eng.RunFrames(10, kFrame);
  EXPECT_GE(Ref::controller->vessels.size(), 2u);
  ASSERT_TRUE(Ref::mainVessel);
  // A second vessel alone could be anything; the main one having fewer parts than before shows
  // that it was the rocket that split.
  EXPECT_LT(Ref::mainVessel->partsManager->parts.size(), parts);
}

TEST_F(FlightControlsTest, ABurnedOutStageDoesNotHoldUpTheStagesAboveIt) {
  Vessel* orbiter = LaunchShipped("Two-Stage Orbiter", 30);
  ASSERT_NE(orbiter, nullptr);
  // Goes through Ref::mainVessel at every call instead of keeping a pointer, because the
  // separation below may change which vessel is the main one.
  auto burning = [] {
    int n = 0;
    for (const EngineKind* e : Ref::mainVessel->partsManager->engineModules) n += e->EngineOn() ? 1 : 0;
    return n;
  };
  FlightControls::SetThrottleRaw(1, true);
  // The return value is the number of parts set off, so 1 here means that a single engine
  // answered.
  EXPECT_EQ(FlightControls::UseNextStage(), 1);  // the Titan
  EXPECT_EQ(burning(), 1);
  eng.RunFrames(10, kFrame);
  // Its tank runs dry: the engine switches itself off and stays on the rocket, off and empty.
  ResourceGroup* lower = nullptr;
  // The lower stage is recognised by its tank group having the largest capacity, which holds for
  // this design; another blueprint might need another test.
  for (Part* p : orbiter->partsManager->parts)
    if (auto* t = p->GetModule<ResourceModule>(); t && t->resourceGroup && (!lower || t->resourceGroup->resourceSpace > lower->resourceSpace))
      lower = t->resourceGroup.get();
  ASSERT_NE(lower, nullptr);
  // Drained in one go, which spares the test a whole burn. The engine learns of it in the
  // following frames.
  lower->Take(lower->resourceAmount);
  eng.RunFrames(2, kFrame);
  EXPECT_EQ(burning(), 0);
  // Space passes over it: the separator fires, then the upper engine lights.
  const std::size_t vessels = Ref::controller->vessels.size();
  EXPECT_GE(FlightControls::UseNextStage(), 1);  // with the covered engine level with it
  eng.RunFrames(2, kFrame);
  EXPECT_GT(Ref::controller->vessels.size(), vessels);
  ASSERT_TRUE(Ref::mainVessel);
  EXPECT_EQ(FlightControls::UseNextStage(), 1);
  EXPECT_EQ(burning(), 1);
  eng.RunFrames(2, kFrame);
  EXPECT_EQ(burning(), 1);
  // With the upper engine lit and the empty one left behind, a further call finds nothing and must
  // neither switch the engine off nor count it again.
  EXPECT_EQ(FlightControls::UseNextStage(), 0);  // nothing left
}

TEST_F(FlightControlsTest, FuelFlowsBetweenTheTwoSelectedTanksAtTheWarpFactor) {
  Vessel* orbiter = LaunchShipped("Two-Stage Orbiter", 30);
  ASSERT_NE(orbiter, nullptr);
  std::vector<ResourceModule*> tanks;
  for (Part* p : orbiter->partsManager->parts)
    if (auto* t = p->GetModule<ResourceModule>(); t && t->resourceType == Resource::Type::Fuel && t->resourceGroup) tanks.push_back(t);
  ASSERT_GE(tanks.size(), 2u);
  // The fullest group gives, another takes.
  ResourceModule* upper = tanks.front();
  // Despite its name, `upper` is the tank whose group holds the most fuel and `lower` one with the
  // largest capacity among the other groups; their height on the rocket plays no part.
  for (ResourceModule* t : tanks)
    if (t->resourceGroup->resourceAmount > upper->resourceGroup->resourceAmount) upper = t;
  ResourceModule* lower = nullptr;
  for (ResourceModule* t : tanks)
    if (t->resourceGroup.get() != upper->resourceGroup.get() &&
        (!lower || t->resourceGroup->resourceSpace > lower->resourceGroup->resourceSpace))
      lower = t;
  ASSERT_NE(lower, nullptr);
  ResourceGroup& from = *upper->resourceGroup;
  ResourceGroup& to = *lower->resourceGroup;
  // A full target would stop the transfer and make the amounts below wrong.
  to.Take(to.resourceAmount);  // room in the target

  // Tapping the same group twice clears it; source then target select both.
  FuelTransfer::OnTankUsed(*upper);
  FuelTransfer::OnTankUsed(*upper);
  EXPECT_FALSE(FuelTransfer::selectedSource);
  FuelTransfer::OnTankUsed(*upper);
  FuelTransfer::OnTankUsed(*lower);
  EXPECT_EQ(FuelTransfer::selectedSource.get(), upper);
  EXPECT_EQ(FuelTransfer::selectedTarget.get(), lower);

  for (int phase : {0, 1}) {
    SCOPED_TRACE(phase);
    // Set directly, so the factor is applied while the simulation itself keeps running at normal
    // speed.
    Ref::controller->timewarpPhase = phase;
    const double before = from.resourceAmount, room = to.resourceSpace - to.resourceAmount;
    FuelTransfer::TransferFuel(0.1f);  // the shipped tanks hold a few units
    // In 0.1 s at 0.5 units per second 0.05 units move, multiplied by the warp factor of the
    // phase. What the source loses and what the target gains are compared with it separately, so
    // no fuel is created or lost.
    const double moved = 0.1 * 0.5 * Ref::controller->warpSpeeds[static_cast<size_t>(phase)];
    EXPECT_NEAR(before - from.resourceAmount, moved, 1e-6);
    EXPECT_NEAR(room - (to.resourceSpace - to.resourceAmount), moved, 1e-6);
  }
  Ref::controller->timewarpPhase = 0;
  // The fill shows over the selected tanks while the camera is near.
  eng.RunFrames(2, kFrame);
  auto* transfer = FindComponent<FuelTransfer>();
  ASSERT_NE(transfer, nullptr);
  EXPECT_TRUE(transfer->sourceText->node()->activeSelf());
  // The percentage is cut to a whole number: 0.996 would read 99%, not 100%.
  EXPECT_EQ(transfer->sourceText->text, std::to_string(static_cast<int>(from.resourcePercent * 100)) + "%");
  // The source leaves the rocket: both selections go at the next frame.
  upper->part->DestroyPart(false, true);
  eng.RunFrames(2, kFrame);
  EXPECT_FALSE(FuelTransfer::selectedSource);
  // The target is still on the rocket, but without a source the pair means nothing, so it is
  // dropped too.
  EXPECT_FALSE(FuelTransfer::selectedTarget);
}

}  // namespace
}  // namespace apsis::test
