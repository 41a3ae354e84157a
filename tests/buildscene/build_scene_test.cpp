#include "rewards/panels/reward_panels.hpp"
#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "build_scene_fixture.hpp"
#include "core/localization_manager.hpp"
#include "engine/files.hpp"
#include "core/menu_manager.hpp"
#include "parts/blueprint.hpp"
#include "parts/utility.hpp"
#include "engine/ui/ui_text.hpp"
#include "planets/asset_loader.hpp"

namespace apsis {
namespace {

using test::BuildSceneTest;

int ShownMarkers(const Build& b) {
  int n = 0;
  for (const auto& m : b.snapIconsPool) n += m && m->activeSelf();
  return n;
}

TEST_F(BuildSceneTest, APartTakenFromThePickerAndDroppedOnTheGridIsPlacedWithOneUndoStep) {
  Drag(CellPixel(0, 0), GridPixel({20, 10}));
  ASSERT_EQ(grid->parts.size(), 1u);
  EXPECT_EQ(grid->parts[0]->partData->name, "Capsule");
  EXPECT_EQ(grid->undoSteps.size(), 1u);
  EXPECT_FALSE(build->AnyHeld());
}

TEST_F(BuildSceneTest, APartDroppedOnThePickerIsDiscarded) {
  Drag(CellPixel(0, 0), CellPixel(1, 3));
  EXPECT_TRUE(grid->parts.empty());
  EXPECT_TRUE(grid->undoSteps.empty());
  EXPECT_FALSE(build->AnyHeld());

  Drag(CellPixel(0, 0), GridPixel({20, 10}));
  Drag(GridPixel({20, 11}), CellPixel(1, 2));  // taken out of the design and thrown away
  EXPECT_TRUE(grid->parts.empty());
}

TEST_F(BuildSceneTest, TwoFingersDraggingPartsWithDifferentMagnetsShowBothMarkerSets) {
  PartData a = *CasterUtility::PartData("Fuel Tank 2x2"), b = a;
  a.name = "A";
  b.name = "B";
  a.switchPoints = {{"", {0, 0}, "A", false, true}, {"", {0, 2}, "A", false, true}};
  b.switchPoints = {{"", {0, 0}, "B", false, true}, {"", {0, 2}, "B", false, true}};
  picker->categories = {{"Magnets", {&a, &b}}};
  picker->SelectCategory(0);
  grid->PlacePart(std::make_shared<PlacedPart>(Vector2{10, 2}, Orientation{}, 0, &a, std::vector<std::string>{}), true);
  grid->PlacePart(std::make_shared<PlacedPart>(Vector2{20, 2}, Orientation{}, 0, &b, std::vector<std::string>{}), true);
  Frames(1);
  EXPECT_EQ(ShownMarkers(*build), 0);

  Down(1, CellPixel(0, 0));
  Frames(2);
  Move(1, GridPixel({14, 9}));
  Frames(2);
  EXPECT_EQ(ShownMarkers(*build), 4);  // A's two on the grid and the held part's two
  Down(2, CellPixel(0, 1));
  Frames(2);
  Move(2, GridPixel({26, 9}));
  Frames(2);
  EXPECT_EQ(ShownMarkers(*build), 8);
  Up(1, GridPixel({14, 9}));
  Up(2, GridPixel({26, 9}));
  Frames(2);
  EXPECT_EQ(ShownMarkers(*build), 0);
  EXPECT_EQ(grid->parts.size(), 4u);
}

TEST_F(BuildSceneTest, UndoTappedByAnotherFingerWhileAPartIsHeldIsRefused) {
  Drag(CellPixel(0, 0), GridPixel({20, 10}));
  ASSERT_EQ(grid->parts.size(), 1u);
  Down(1, GridPixel({20, 11}));  // takes the capsule out of the design
  Frames(2);
  ASSERT_TRUE(build->AnyHeld());
  Tap(ButtonPixel("Undo Button"), 2);
  EXPECT_EQ(MenuManager::main->messageText(), "请先放下手中的部件");
  Tap(ButtonPixel("Clear Button"), 2);
  Up(1, GridPixel({20, 11}));
  Frames(2);
  EXPECT_EQ(grid->parts.size(), 1u);
  EXPECT_TRUE(grid->inactiveParts.empty());
}

TEST_F(BuildSceneTest, ACancelledTouchPutsTheHeldPartBackWithoutAnUndoStep) {
  Drag(CellPixel(0, 0), GridPixel({20, 10}));
  const Vector2 at = grid->parts.at(0)->position;
  Down(1, GridPixel({20, 11}));
  Frames(2);
  Move(1, GridPixel({5, 30}));
  Frames(2);
  ASSERT_TRUE(grid->parts.empty());
  InputController::InputEnabled(false);  // a reward panel opens: every finger is cancelled
  InputController::InputEnabled(true);
  Frames(1);
  ASSERT_EQ(grid->parts.size(), 1u);
  EXPECT_EQ(grid->parts[0]->position, at);
  EXPECT_EQ(grid->undoSteps.size(), 1u);
  EXPECT_FALSE(build->AnyHeld());
  Up(1, GridPixel({5, 30}));
  Frames(2);
  EXPECT_EQ(grid->parts.size(), 1u);  // the release after the cancel drops nothing
}

// A warning as it was given: the breaks that fit it to the screen (a lone "\n") taken out again, a
// space between English words.
std::string Unbroken(std::string text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\n' || (i > 0 && text[i - 1] == '\r')) out += text[i];
    else if (i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) < 0x80) out += ' ';
  }
  return out;
}

TEST_F(BuildSceneTest, LaunchWarnsAboutTheFirstFailedCheckAndConfirmingWritesTheLaunchRecord) {
  Ref::DeleteFile(Saving::SaveKey::ToLaunch);
  Tap(ButtonPixel("Launch Button"));
  EXPECT_FALSE(MenuManager::main->warningOpen());  // nothing to launch, and the player hears so
  EXPECT_EQ(MenuManager::main->messageText(), "没有可发射的部件");

  Drag(CellPixel(0, 0), GridPixel({20, 10}));
  Down(1, GridPixel({20, 11}));
  Frames(2);
  Tap(ButtonPixel("Launch Button"), 2);
  EXPECT_FALSE(MenuManager::main->warningOpen());  // a part held by another finger would be left out
  Up(1, GridPixel({20, 11}));
  Frames(2);

  // The button opens the prop panel first; its start button runs the checks.
  Tap(ButtonPixel("Launch Button"));
  EXPECT_FALSE(MenuManager::main->warningOpen());
  auto* props = rewards::HGameUI::GetPanel<rewards::GamePropPanel>();
  ASSERT_NE(props, nullptr);
  ASSERT_TRUE(props->node()->activeSelf());
  Tap(props->node()->Find("StartGameBtn")->GetComponent<engine::UIRect>()->PixelPosition());
  EXPECT_FALSE(props->node()->activeSelf());
  ASSERT_TRUE(MenuManager::main->warningOpen());
  // The capsule gives control; it has no engine, so the thrust check is the first that fails.
  EXPECT_EQ(Unbroken(MenuManager::main->warningText->text),
            Utility::SplitLines(LocalizationManager::GetInstance().Translate(
                "你们的发动机功率不够，无法将火箭升空//要么使用功率更大的发动机，要么减小火箭的质量")));
  EXPECT_FALSE(Ref::FileExists(Saving::SaveKey::ToLaunch));
  MenuManager::main->ConfirmWarning();
  Frames(12);
  ASSERT_TRUE(Ref::FileExists(Saving::SaveKey::ToLaunch));
  const auto bp = Blueprint::Parse(Ref::LoadJsonString(Saving::SaveKey::ToLaunch));
  ASSERT_TRUE(bp);
  ASSERT_EQ(bp->parts.size(), 1u);
  EXPECT_EQ(bp->parts[0].partName, "Capsule");
  EXPECT_EQ(eng.sceneName(), "Game");
  EXPECT_EQ(Ref::lastScene, Ref::SceneType::Build);
}

TEST_F(BuildSceneTest, TurningWithNothingHeldTurnsThePickersIconsAndTheNextPart) {
  engine::Input::Main().QueueKey('r', true);
  Frames(1);
  engine::Input::Main().QueueKey('r', false);
  Frames(1);
  EXPECT_EQ(picker->orientation.z, -90);
  Drag(CellPixel(0, 0), GridPixel({20, 10}));
  ASSERT_EQ(grid->parts.size(), 1u);
  EXPECT_EQ(grid->parts[0]->orientation.z, -90);
}

TEST_F(BuildSceneTest, StatisticsShowMassInTonsAndNaNForAnEmptyDesign) {
  EXPECT_EQ(build->StatsText(), "推重比: NaN   质量: 0吨");
  Drag(CellPixel(0, 0), GridPixel({20, 10}));
  ASSERT_FLOAT_EQ(grid->GetMass(), 1);  // the capsule; no engine yet, so no thrust
  EXPECT_EQ(build->StatsText(), "推重比: 0   质量: 2吨");
}

TEST_F(BuildSceneTest, StatisticsOfAShippedRocketCountItsUncoveredEnginesAndTheFuelTheyReach) {
  const auto text = engine::files::ReadText(engine::files::DataDir() / "Blueprints" / "Two-Stage Orbiter.bp");
  ASSERT_TRUE(text);
  auto bp = Blueprint::Parse(*text);
  ASSERT_TRUE(bp);
  build->LoadSave(*bp);
  Frames(2);
  // The upper engine stands on the separator under its interstage: only the lower one counts.
  EXPECT_FLOAT_EQ(grid->GetThrust(), 190);
  EXPECT_TRUE(grid->HasControlAuthority());
  const auto stages = grid->GetStages();
  ASSERT_EQ(stages.size(), 2u);  // parted at its separator
  EXPECT_FLOAT_EQ(stages[0].fuel, 2.43f);  // the lower tank only: the separator lets no fuel through
  const double ve = 190 / (190 / 315.0 / 9.8);
  EXPECT_NEAR(stages[0].deltaV, ve * std::log(6.54 / (6.54 - 2.43)), 1);
  // The upper stage: the engine on the separator with the tank and capsule above it.
  EXPECT_FLOAT_EQ(stages[1].thrust, 70);
  EXPECT_FLOAT_EQ(stages[1].fuel, 0.72f);
  EXPECT_FLOAT_EQ(stages[1].mass, 2.4f);
  EXPECT_EQ(build->StatsText(), "推重比: 2.96   质量: 13.1吨\n各级 Δv: 1434 / 1188 m/s   推重比: 2.96 / 2.98");
}

}  // namespace
}  // namespace apsis

namespace apsis {
namespace {

using test::BuildSceneTest;

TEST_F(BuildSceneTest, EveryShippedPartIsInExactlyOneCategory) {
  std::map<std::string, int> seen;
  for (const auto& c : picker->categories)
    for (const PartData* p : c.parts) ++seen[p->name];
  for (const auto& [name, def] : AssetLoader::main->parts) {
    if (def->name != name) continue;  // a former name
    EXPECT_EQ(seen[name], 1) << name;
  }
  EXPECT_EQ(picker->categories.size(), picker->buttons.size());
}

}  // namespace
}  // namespace apsis

namespace apsis {
namespace {

using test::BuildSceneTest;

TEST_F(BuildSceneTest, EnterLaunchesThroughTheWarningAndEscAnswersNo) {
  Ref::DeleteFile(Saving::SaveKey::ToLaunch);
  Drag(CellPixel(0, 0), GridPixel({20, 10}));
  auto press = [&](engine::KeyCode key) {
    engine::Input::Main().QueueKey(key, true);
    Frames(1);
    engine::Input::Main().QueueKey(key, false);
    Frames(1);
  };
  // Enter opens the prop panel as the button does; Esc there goes back to building, no more.
  press(engine::keys::kReturn);
  auto* props = rewards::HGameUI::GetPanel<rewards::GamePropPanel>();
  ASSERT_NE(props, nullptr);
  ASSERT_TRUE(props->node()->activeSelf());
  EXPECT_FALSE(MenuManager::main->warningOpen());
  press(engine::keys::kEscape);
  Frames(12);
  EXPECT_FALSE(props->node()->activeSelf());
  EXPECT_FALSE(MenuManager::main->warningOpen());
  EXPECT_EQ(eng.sceneName(), "Build");
  // Enter, Enter: the panel's start runs the checks; the same press does not also confirm.
  press(engine::keys::kReturn);
  press(engine::keys::kReturn);
  EXPECT_FALSE(props->node()->activeSelf());
  ASSERT_TRUE(MenuManager::main->warningOpen());
  press(engine::keys::kEscape);
  Frames(12);
  EXPECT_FALSE(MenuManager::main->warningOpen());
  EXPECT_EQ(eng.sceneName(), "Build");  // Esc answered the question; it did not also leave
  press(engine::keys::kReturn);
  press(engine::keys::kReturn);
  ASSERT_TRUE(MenuManager::main->warningOpen());
  press(engine::keys::kReturn);
  Frames(12);
  EXPECT_TRUE(Ref::FileExists(Saving::SaveKey::ToLaunch));
  EXPECT_EQ(eng.sceneName(), "Game");
}

}  // namespace
}  // namespace apsis

namespace apsis {
namespace {

using test::BuildSceneTest;

TEST_F(BuildSceneTest, NumberKeysPickACategoryAndEscLeavesAnEmptyDesignWithoutAsking) {
  auto press = [&](engine::KeyCode key) {
    engine::Input::Main().QueueKey(key, true);
    Frames(1);
    engine::Input::Main().QueueKey(key, false);
    Frames(1);
  };
  press('3');
  EXPECT_EQ(picker->selectedListId, 2);
  press('9');  // no ninth category: nothing changes
  EXPECT_EQ(picker->selectedListId, 2);
  press(engine::keys::kEscape);
  Frames(12);
  EXPECT_FALSE(MenuManager::main->warningOpen());
  EXPECT_EQ(eng.sceneName(), "MainMenu");
}

TEST_F(BuildSceneTest, EscAsksBeforeLeavingADesign) {
  Drag(CellPixel(0, 0), GridPixel({20, 10}));
  engine::Input::Main().QueueKey(engine::keys::kEscape, true);
  Frames(1);
  engine::Input::Main().QueueKey(engine::keys::kEscape, false);
  Frames(12);
  ASSERT_TRUE(MenuManager::main->warningOpen());
  EXPECT_EQ(eng.sceneName(), "Build");
  MenuManager::main->ConfirmWarning();
  Frames(12);
  EXPECT_EQ(eng.sceneName(), "MainMenu");
}

}  // namespace
}  // namespace apsis

namespace apsis {
namespace {

using test::BuildSceneTest;

TEST_F(BuildSceneTest, PanAndZoomStayWithinTheAreaAndTheZoomLimits) {
  auto camera = [&] { return Cam()->node()->worldPosition(); };
  // Drags on empty space far beyond every edge.
  for (engine::Vec2 to : {engine::Vec2{700, 1200}, engine::Vec2{10, 10}, engine::Vec2{700, 10}}) {
    Down(3, {360, 700});
    Frames(1);
    for (int i = 0; i < 30; ++i) {
      Move(3, {360 + (to.x - 360) * (i / 30.f), 700 + (to.y - 700) * (i / 30.f)});
      Frames(1);
    }
    Up(3, to);
    Frames(2);
    const Vector3 c = camera();
    EXPECT_GE(c.x, 0);
    EXPECT_LE(c.x, grid->gridSize.Value().x);
    EXPECT_GE(c.y, 0);
    EXPECT_LE(c.y, grid->gridSize.Value().y);
  }
  for (float s : {15.f, 15.f, 15.f, 15.f, -15.f, -15.f, -15.f, -15.f, -15.f, -15.f}) {
    engine::Input::Main().QueueScroll(s);
    Frames(1);
    const float distance = -camera().z;
    EXPECT_TRUE(std::isfinite(distance));
    EXPECT_GE(distance, std::max(build->minZoom, build->PickDistance() + 1) - 1e-3f);
    EXPECT_LE(distance, build->maxZoom() + 1e-3f);
  }
  EXPECT_NEAR(-camera().z, build->maxZoom(), 1e-3f);
}

}  // namespace
}  // namespace apsis

namespace apsis {
namespace {

using test::BuildSceneTest;

TEST_F(BuildSceneTest, SaveWritesABlueprintThatLoadsBack) {
  EXPECT_FALSE(build->SaveBlueprint());  // nothing to save
  Drag(CellPixel(0, 0), GridPixel({20, 10}));
  const Vector2 at = grid->parts.at(0)->position;
  ASSERT_TRUE(build->SaveBlueprint());
  ASSERT_TRUE(build->Clear());
  EXPECT_TRUE(grid->parts.empty());
  const std::vector<std::string> names = Blueprint::GetBlueprintNames();
  ASSERT_FALSE(names.empty());
  const std::optional<Blueprint> saved = Blueprint::LoadBlueprint(names.back());
  ASSERT_TRUE(saved);
  build->LoadSave(*saved);
  ASSERT_EQ(grid->parts.size(), 1u);
  EXPECT_EQ(grid->parts[0]->partData->name, "Capsule");
  EXPECT_EQ(grid->parts[0]->position, at);
}

}  // namespace
}  // namespace apsis

namespace apsis {
namespace {

using test::BuildSceneTest;

TEST_F(BuildSceneTest, HoldingAZoomArrowZoomsInAndOut) {
  auto distance = [&] { return -Cam()->node()->worldPosition().z; };
  const float start = distance();
  const engine::Vec2 plus = ButtonPixel("Arrows/Zoom In Button"), minus = ButtonPixel("Arrows/Zoom Out Button");
  Down(4, plus);
  Frames(30);
  Up(4, plus);
  Frames(2);
  const float nearer = distance();
  EXPECT_LT(nearer, start * 0.8f);
  Down(4, minus);
  Frames(30);
  Up(4, minus);
  Frames(2);
  EXPECT_GT(distance(), nearer * 1.2f);
}

}  // namespace
}  // namespace apsis
