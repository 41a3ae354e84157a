/*
 * Drives the link and move modules, and the use of a part, on nodes built from JSON templates. The
 * fixture parses and instantiates the text; a test then calls module methods, runs engine frames
 * and reads back values, node poses and colours. Tests of the move module run one frame before
 * setting a target, so that the module has started. In the code, "engine." is the fixture's member
 * and "engine::" the namespace, as name lookup before "::" ignores variables.
 */
#include "engine/registry.hpp"
#include "engine/render/sprite_renderer.hpp"
#include "engine/templates.hpp"
#include "flight/modules/link_module.hpp"
#include "flight/modules/move_module.hpp"
#include "flight_fixture.hpp"

namespace apsis::test {
namespace {

class Animation : public FlightTest {
 protected:
  // Fails the test on any parse problem, so a mistyped id or field value in the JSON shows up here
  // and not as a puzzling result later.
  engine::Node* Instantiate(const std::string& json) {
    std::vector<std::string> problems;
    tpl_ = engine::Template::Parse(json, "Animated", &problems);
    EXPECT_TRUE(tpl_);
    EXPECT_TRUE(problems.empty()) << problems.front();
    return tpl_->Instantiate();
  }
  // Keeps the template alive beside the nodes made from it; a second Instantiate call replaces it.
  std::unique_ptr<engine::Template> tpl_;
};

// Type 0 multiplies and type 1 adds. The order shows in the result: adding first would give (1 +
// 3) × 2 = 8.
TEST_F(Animation, LinkChainAddsAndMultipliesInOrder) {
  engine::Node* n = Instantiate(R"({"name": "L", "components": [{"type": "LinkModule", "fields": {
      "In": 1, "modifiers": [2, 3], "types": [0, 1]}}]})");
  auto* link = n->GetComponent<LinkModule>();
  link->Calculate(0);
  EXPECT_EQ(link->Out.floatValue(), 5);  // 1 × 2 + 3
  // A modifier without a type is skipped, never read past the list.
  apsis::testing::LogCapture log;
  // Leaves types as [0] against two modifiers, so only 1 × 2 is applied.
  link->types.pop_back();
  link->Calculate(0);
  EXPECT_EQ(link->Out.floatValue(), 2);
  EXPECT_TRUE(Logged(log, "2 modifiers but 1 types"));
  Module::Save save("LinkModule", link->SaveVariables());
  // Both modifiers are saved, even the one without a type, followed by the current output.
  EXPECT_EQ(save.valuesList, (std::vector<std::string>{"2", "3", "2"}));
}

// One time value drives five elements: the arm's rotation and position, the visibility of two
// nodes, and a sprite's colour. A plain number such as "X": 1 stands for a constant curve. The
// tangents of 90 equal the slope from 0 to 90 over one unit, which makes that curve a straight
// line.
constexpr const char* kMover = R"({"name": "M", "id": "root",
  "components": [{"type": "MoveModule", "fields": {"animationTime": 0.5, "time": 0, "targetTime": 0,
    "animationElements": [
      {"type": 0, "transform": {"$ref": "arm"}, "X": {"keys": [{"time": 0, "value": 0, "inTangent": 90, "outTangent": 90},
                                                               {"time": 1, "value": 90, "inTangent": 90, "outTangent": 90}]}},
      {"type": 2, "transform": {"$ref": "arm"}, "X": 1, "Y": {"keys": [{"time": 0, "value": 0}, {"time": 1, "value": 2}]}},
      {"type": 7, "transform": {"$ref": "flag"}, "X": {"keys": [{"time": 0.5, "value": 0}, {"time": 0.6, "value": 1}]}},
      {"type": 8, "transform": {"$ref": "other"}, "X": {"keys": [{"time": 0.5, "value": 0}, {"time": 0.6, "value": 1}]}},
      {"type": 5, "spriteRenderer": {"$ref": "sprite"}, "offset": 1,
       "gradient": [{"time": -1, "color": {"r": 0, "g": 0, "b": 0}}, {"time": 0, "color": {"r": 1, "g": 1, "b": 1}}]}
    ]}}],
  "children": [{"name": "Arm", "id": "arm"}, {"name": "Flag", "id": "flag"}, {"name": "Other", "id": "other"},
               {"name": "Sprite", "components": [{"type": "SpriteRenderer", "id": "sprite"}]}]})";

TEST_F(Animation, HalfSecondCoversOneUnitThenStops) {
  engine::Node* n = Instantiate(kMover);
  auto* move = n->GetComponent<MoveModule>();
  engine::Node* arm = n->FindChild("Arm");
  engine::Node* flag = n->FindChild("Flag");
  engine::Node* other = n->FindChild("Other");
  auto* sprite = n->FindChild("Sprite")->GetComponent<engine::SpriteRenderer>();
  engine.Frame(1.0 / 60);  // start: evaluated at time 0
  EXPECT_FALSE(move->running());
  EXPECT_FALSE(flag->activeSelf());  // Active with a curve at 0: hidden
  EXPECT_TRUE(other->activeSelf());  // Inactive: shown
  EXPECT_EQ(sprite->color.r, 0);      // time − offset = −1

  move->SetTargetTime(1);
  EXPECT_TRUE(move->running());
  // At 0.5 s per unit, 0.45 s covers 0.9 units.
  engine.RunFrames(27, 1.0 / 60);  // 0.45 s
  EXPECT_TRUE(move->running());
  EXPECT_NEAR(move->time.floatValue(), 0.9f, 1e-4f);
  // Altogether 31 frames last 0.517 s, enough for 1.03 units, so the module must stop on the
  // target and not run past it.
  engine.RunFrames(4, 1.0 / 60);
  EXPECT_FALSE(move->running());
  EXPECT_EQ(move->time.floatValue(), 1);
  EXPECT_NEAR(arm->localRotation(), 90, 1e-4f);
  EXPECT_NEAR(arm->localPosition().x, 1, 1e-6f);
  EXPECT_NEAR(arm->localPosition().y, 2, 1e-4f);
  // Time 1 lies beyond the last key at 0.6, where both curves hold 1. The same value shows one
  // node and hides the other.
  EXPECT_TRUE(flag->activeSelf());
  EXPECT_FALSE(other->activeSelf());
  EXPECT_EQ(sprite->color.r, 1);

  // Backwards, and the saved pair restores both.
  move->AddToTargetTime(-0.5f);
  // Half a unit back takes 0.25 s, or 15 frames; the remaining five must change nothing.
  engine.RunFrames(20, 1.0 / 60);
  EXPECT_EQ(move->time.floatValue(), 0.5f);
  Module::Save save("MoveModule", move->SaveVariables());
  EXPECT_EQ(save.valuesList, (std::vector<std::string>{"0.5", "0.5"}));
}

// A duration that is zero, negative or not finite gives no usable speed, so the module jumps to
// its target and logs the reason.
TEST_F(Animation, BrokenDurationsAndTargetsSnapOrAreRefused) {
  engine::Node* n = Instantiate(kMover);
  auto* move = n->GetComponent<MoveModule>();
  engine.Frame(1.0 / 60);
  apsis::testing::LogCapture log;
  for (float duration : {0.0f, -1.0f, NAN, INFINITY}) {
    move->animationTime = duration;
    // Raises the target by one on each pass, from 0 up to 4, so there is a distance to cover every
    // time.
    move->SetTargetTime(move->targetTime.floatValue() + 1);
    engine.Frame(1.0 / 60);
    EXPECT_FALSE(move->running()) << duration;
    EXPECT_EQ(move->time.floatValue(), move->targetTime.floatValue()) << duration;
    EXPECT_TRUE(std::isfinite(n->FindChild("Arm")->localRotation())) << duration;
  }
  EXPECT_TRUE(Logged(log, "not a positive duration"));
  move->animationTime = 0.5f;
  const float before = move->targetTime.floatValue();
  move->SetTargetTime(NAN);
  // Neither call may change the target, which is still 4 from the loop above.
  move->SetTime(INFINITY);
  EXPECT_EQ(move->targetTime.floatValue(), before);

  // "change,min,max": clamped; other text, a bad number or min > max do nothing.
  move->targetTime.SetFloatValue(0.5f);
  // 0.5 + 1 = 1.5 is cut to the maximum 1; the next call gives 1 − 5 = −4, raised to the minimum
  // 0.25.
  move->AddToTargetTimeClamped("1,0,1");
  EXPECT_EQ(move->targetTime.floatValue(), 1);
  move->AddToTargetTimeClamped("-5,0.25,1");
  EXPECT_EQ(move->targetTime.floatValue(), 0.25f);
  for (const char* bad : {"1,0", "1,0,1,2", "abc,0,1", "1,2,0", "", "nan,0,1"}) {
    move->AddToTargetTimeClamped(bad);
    EXPECT_EQ(move->targetTime.floatValue(), 0.25f) << bad;
  }
}

// At time scale 0 the game clock stands still, so an animation counting on it would never end.
TEST_F(Animation, APausedGameFinishesAtOnceAndABoundTargetStartsIt) {
  engine::Node* n = Instantiate(kMover);
  auto* move = n->GetComponent<MoveModule>();
  engine.Frame(1.0 / 60);
  engine.SetTimeScale(0);
  move->SetTargetTime(1);
  engine.Frame(1.0 / 60);  // frame time 0 counts as one second: 2 units at 0.5 s per unit
  EXPECT_FALSE(move->running());
  EXPECT_EQ(move->time.floatValue(), 1);
  engine.SetTimeScale(1);
  // Writes the value directly, without SetTargetTime. The time is still 1, so there is one unit to
  // go back once TargetTime reports the change.
  move->targetTime.SetFloatValue(0);
  move->TargetTime(0);  // what a values-table listener calls
  EXPECT_TRUE(move->running());
}

}  // namespace
}  // namespace apsis::test

namespace apsis::test {
namespace {

// Notes the order in which the part's use reaches it.
struct UseRecorder : Module {
  // Static because the template creates the modules, which leaves no place to hand them a pointer.
  // It must be set before a part is used, as OnPartUsed doesn't check it, and cleared before the
  // local vector goes away.
  static inline std::vector<std::string>* log = nullptr;
  std::string label;
  void OnPartUsed() override { log->push_back(label + " used"); }
};

TEST_F(Animation, UsingAPartFiresItsEventFirstThenEveryModuleInOrder) {
  engine::Registry::Get().Register<UseRecorder>("UseRecorder").Field("label", &UseRecorder::label);
  std::vector<std::string> log;
  UseRecorder::log = &log;
  engine::Node* n = Instantiate(R"({"name": "Chute", "id": "root", "components": [
      {"type": "Part", "fields": {"useEvent": true, "onPartUsed": [
        {"target": {"$ref": "root"}, "component": "MoveModule", "operation": "AddToTargetTimeClamped", "arg": "1,0,2"}]}},
      {"type": "UseRecorder", "fields": {"label": "first"}},
      {"type": "MoveModule", "fields": {"animationTime": 1}},
      {"type": "UseRecorder", "fields": {"label": "second"}}]})");
  auto* part = n->GetComponent<Part>();
  auto* move = n->GetComponent<MoveModule>();
  // The two recorders and the move module count; the Part itself doesn't.
  ASSERT_EQ(part->modules.size(), 3u);
  part->UsePart();
  EXPECT_EQ(log, (std::vector<std::string>{"first used", "second used"}));
  // The event ran the operation once: 0 + 1, within 0 to 2.
  EXPECT_EQ(move->targetTime.floatValue(), 1);
  part->UsePart();
  part->UsePart();  // clamped at 2
  EXPECT_EQ(move->targetTime.floatValue(), 2);
  part->useEvent = false;
  part->UsePart();
  // Four uses times two recorders. Switching off useEvent doesn't keep the modules from being
  // told.
  EXPECT_EQ(log.size(), 8u);
  UseRecorder::log = nullptr;
}

}  // namespace
}  // namespace apsis::test
