/*
 * Feeds JSON text to Template::Parse and checks both the template it returns and the node trees
 * built from it. Two small types, registered by name first, serve as targets: one holds plain
 * values and operations, the other references and an event. Registration has to come before
 * parsing, because an unregistered component type is reported as a problem. An Engine exists
 * wherever a tree is instantiated, and new trees show up among its roots.
 */
#include <gtest/gtest.h>

#include "engine/log.hpp"
#include "engine/object.hpp"
#include "engine/templates.hpp"

using namespace apsis::engine;

namespace {

// Values run from 0 without gaps, and their count is the 3 passed to Enum in RegisterTestTypes.
// Adding a value means raising that count, and also the index 3 that a later test uses as the
// first one out of range.
enum class Kind { Fuel = 0, SolidFuel = 1, Power = 2 };

// The default values take part in the tests: amount 5 and Kind::Fuel are what must remain when a
// key is missing or refused, so changing them changes the expectations.
struct Tank : Behaviour {
  float amount = 5;
  float capacity = 10;
  Kind kind = Kind::Fuel;
  std::string label = "tank";
  Vec2 offset{};
  bool awokeWithFields = false;
  std::vector<std::string> log;
  // Detects the order of field loading and waking by comparing with the default: an amount of 7.5
  // from the template gives true, while a template that set exactly 5 would look as if nothing had
  // been loaded.
  void Awake() override { awokeWithFields = amount != 5; }
  void Fill(float v) { amount = v; log.push_back("Fill"); }
  void Empty() { amount = 0; log.push_back("Empty"); }
  void Tag(const std::string& s) { label = s; }
};

// The handles are filled from "$ref" ids. An id may name a component, as for source, or a node, as
// for nozzle.
struct Pipe : Component {
  Handle<Tank> source;
  Handle<Node> nozzle;
  std::vector<Handle<Tank>> all;
  ConfiguredEvent onOpen;
};

// Several tests call this in one process, so registering the same names again has to be harmless.
void RegisterTestTypes() {
  Registry& r = Registry::Get();
  r.Register<Tank>("TestTank")
      .Field("amount", &Tank::amount)
      .Field("capacity", &Tank::capacity)
      .Enum("kind", &Tank::kind, 3)
      .Field("label", &Tank::label)
      .Field("offset", &Tank::offset)
      .Op("Fill", &Tank::Fill)
      .Op("Empty", &Tank::Empty)
      .Op("Tag", &Tank::Tag);
  r.Register<Pipe>("TestPipe")
      .Field("source", &Pipe::source)
      .Field("nozzle", &Pipe::nozzle)
      .Field("all", &Pipe::all)
      .Field("onOpen", &Pipe::onOpen);
}

// The pipe on the root refers to ids declared further down in the children, so references can't be
// resolved while reading top to bottom. The unknown "colour" key and "NoSuchOp" are deliberate:
// neither counts as a parse problem.
constexpr const char* kTemplate = R"({
  "name": "Stage", "id": "root", "layer": "TestParts",
  "position": {"x": 1, "y": 2, "z": 0}, "rotation": 90, "scale": {"x": -1, "y": 1, "z": 1},
  "components": [
    {"type": "TestPipe", "fields": {
      "source": {"$ref": "main"}, "nozzle": {"$ref": "bell"},
      "all": [{"$ref": "main"}, {"$ref": "spare"}],
      "onOpen": [
        {"target": {"$ref": "tankNode"}, "component": "TestTank", "operation": "Fill", "arg": 3},
        {"target": {"$ref": "tankNode"}, "operation": "Tag", "arg": 7},
        {"target": {"$ref": "tankNode"}, "operation": "NoSuchOp"}
      ],
      "colour": "red"
    }}
  ],
  "children": [
    {"name": "Tank", "id": "tankNode", "components": [
      {"type": "TestTank", "id": "main", "fields": {"amount": 7.5, "kind": 2, "label": "main", "offset": {"x": 0.5}}},
      {"type": "TestTank", "id": "spare", "enabled": false}
    ]},
    {"name": "Bell", "id": "bell", "active": false, "children": [{"name": "Flame"}]}
  ]
})";

TEST(Templates, InstancesAreDeepCopiesWithReferencesRemapped) {
  RegisterTestTypes();
  Engine engine;
  std::vector<std::string> problems;
  auto t = Template::Parse(kTemplate, "stage", &problems);
  ASSERT_TRUE(t);
  // Calling front() on the empty list is no risk here: gtest evaluates the streamed message only
  // when the expectation fails.
  EXPECT_TRUE(problems.empty()) << problems.front();

  Node* a = t->Instantiate();
  Node* b = t->Instantiate();
  ASSERT_TRUE(a && b);
  EXPECT_EQ(a->layer(), layers::FromName("TestParts"));
  EXPECT_FLOAT_EQ(a->localRotation(), 90);
  EXPECT_FLOAT_EQ(a->localScale().x, -1);
  EXPECT_FALSE(a->Find("Bell")->activeSelf());
  // Flame isn't switched off itself; it is hidden through its inactive parent.
  EXPECT_FALSE(a->Find("Bell/Flame")->activeInHierarchy());

  // Runs the same checks on both copies, so firing the event of the first must leave the second at
  // 7.5 until its own turn.
  for (Node* n : {a, b}) {
    auto* pipe = n->GetComponent<Pipe>();
    Node* tankNode = n->Find("Tank");
    auto tanks = tankNode->GetComponents<Tank>();
    // Components keep the order of the template: index 0 is "main", index 1 is "spare".
    ASSERT_EQ(tanks.size(), 2u);
    EXPECT_EQ(pipe->source.get(), tanks[0]);
    EXPECT_EQ(pipe->nozzle.get(), n->Find("Bell"));
    ASSERT_EQ(pipe->all.size(), 2u);
    EXPECT_EQ(pipe->all[1].get(), tanks[1]);
    EXPECT_FLOAT_EQ(tanks[0]->amount, 7.5f);
    EXPECT_EQ(tanks[0]->kind, Kind::Power);
    EXPECT_EQ(tanks[0]->label, "main");
    EXPECT_FLOAT_EQ(tanks[0]->offset.x, 0.5f);
    EXPECT_TRUE(tanks[0]->awokeWithFields);  // fields were set before Awake
    EXPECT_FLOAT_EQ(tanks[1]->amount, 5);    // missing keys keep the default
    EXPECT_FALSE(tanks[1]->enabled());

    // Fires the stored calls: Fill sets amount to 3, Tag sets the label, and the unknown operation
    // must not disturb the other two.
    pipe->onOpen.Invoke();
    EXPECT_FLOAT_EQ(tanks[0]->amount, 3);
    EXPECT_EQ(tanks[0]->label, "7");  // the argument follows the operation's kind
    // Keeps just the Fill call, so that Tag doesn't receive the argument below. InvokeWith passes
    // 1.25 in place of the stored 3.
    pipe->onOpen.calls.resize(1);
    pipe->onOpen.InvokeWith(OpArg::Float(1.25f));
    EXPECT_FLOAT_EQ(tanks[0]->amount, 1.25f);
  }
  EXPECT_NE(a->GetComponent<Pipe>()->source.get(), b->GetComponent<Pipe>()->source.get());

  // A reference to a destroyed object reads as empty, and events skip it.
  auto* pipe = a->GetComponent<Pipe>();
  // Removes the target of the event and of source, while the pipe survives because it sits on the
  // root.
  DestroyImmediate(a->Find("Tank"));
  EXPECT_FALSE(pipe->source);
  pipe->onOpen.Invoke();
}

// Read copies the fields of the first matching component, "main", into an object the caller owns.
// No node is made and Awake doesn't run, hence the false flag and the empty roots.
TEST(Templates, ReadWithoutInstantiating) {
  RegisterTestTypes();
  Engine engine;
  auto t = Template::Parse(kTemplate, "stage");
  ASSERT_TRUE(t);
  Tank tank;
  ASSERT_TRUE(t->Read(tank));
  EXPECT_FLOAT_EQ(tank.amount, 7.5f);
  EXPECT_FALSE(tank.awokeWithFields);
  const TemplateNode* bell = t->root().Find("Bell");
  ASSERT_TRUE(bell);
  EXPECT_FALSE(bell->active);
  EXPECT_EQ(t->root().FindComponentInTree("TestTank")->id, "main");
  EXPECT_TRUE(engine.roots().empty());
}

// A faulty part costs a message but not the template, which must still instantiate. A root without
// a name, or text that breaks off, gives a message and no template.
TEST(Templates, ProblemsAreReportedAndBadPartsSkipped) {
  RegisterTestTypes();
  Engine engine;
  struct Case {
    const char* text;
    const char* problem;  // part of the expected message; null: parse gives no template
  };
  const Case cases[] = {
      {R"({"name": "a", "components": [{"type": "NoSuchType"}]})", "a NoSuchType: unknown component type"},
      {R"({"name": "a", "components": [{"type": "TestPipe", "fields": {"source": {"$ref": "x"}}}]})",
       "unknown id \"x\""},
      {R"({"name": "a", "id": "d", "children": [{"name": "b", "id": "d"}]})", "id \"d\" is used twice"},
      {R"({"name": "a", "children": [{"rotation": 1}]})", "a: node has no \"name\""},
      {R"({"name": "a", "components": [{"fields": {}}]})", "component 0 has no \"type\""},
      {R"({"name": "a", "children": [{"name": "b", "position": {"x": "far"}}]})", "a/b: position.x: is not a number"},
      {R"({"name": "a", "active": "yes"})", "a: active: is not true or false"},
      {R"({"name": "a", "components": [{"type": "TestTank", "enabled": 2}]})", "a TestTank: enabled: is not true or false"},
      {R"({"rotation": 3})", nullptr},
      {R"({"name": )", nullptr},
  };
  for (auto& c : cases) {
    std::vector<std::string> problems;
    auto t = Template::Parse(c.text, "file.json", &problems);
    ASSERT_FALSE(problems.empty()) << c.text;
    // rfind with position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(problems[0].rfind("file.json: ", 0), 0u) << problems[0];
    if (c.problem) {
      EXPECT_NE(problems[0].find(c.problem), std::string::npos) << problems[0];
      ASSERT_TRUE(t) << c.text;
      EXPECT_TRUE(t->Instantiate());
    } else {
      EXPECT_FALSE(t) << c.text;
    }
  }
}

// The brackets are balanced, so depth is the single fault in the text. A parser recursing without
// a limit could exhaust the stack at 50,000 levels.
TEST(Templates, ATreeNestedTooDeepIsAProblemNotACrash) {
  RegisterTestTypes();
  std::string text;
  for (int i = 0; i < 50000; ++i) text += R"({"name": "n", "children": [)";
  for (int i = 0; i < 50000; ++i) text += "]}";
  std::vector<std::string> problems;
  EXPECT_FALSE(Template::Parse(text, "deep.json", &problems));
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_NE(problems[0].find("nested"), std::string::npos) << problems[0];
}

TEST(Templates, UnknownFieldsAreIgnoredAndLoggedOnce) {
  RegisterTestTypes();
  Engine engine;
  std::vector<std::string> lines;
  // The sink refers to the local vector, so it has to be removed before the vector goes out of
  // scope.
  SetLogSink([&](LogLevel, const std::string& line) { lines.push_back(line); });
  auto t = Template::Parse(R"({"name": "a", "components": [{"type": "TestTank", "fields": {"bogus": 1, "amount": 2}}]})",
                           "a");
  t->Instantiate();
  t->Instantiate();
  SetLogSink(nullptr);
  // The count covers parsing and both copies together.
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [](auto& l) { return l.find("bogus") != std::string::npos; }), 1);
  EXPECT_FLOAT_EQ(engine.roots()[0]->GetComponent<Tank>()->amount, 2);
}

// 1e39 and -1e300 fit a double but exceed the float maximum of about 3.4e38. Refusal works per
// number: x keeps its default while y beside it is still read.
TEST(Templates, NumbersTooLargeForAFieldOrPoseKeepTheDefault) {
  RegisterTestTypes();
  Engine engine;
  auto t = Template::Parse(R"({"name": "a", "position": {"x": 1e39, "y": 2},
      "components": [{"type": "TestTank", "fields": {"amount": 1e39, "offset": {"x": -1e300, "y": 4}, "kind": 3}}]})",
                           "a");
  ASSERT_TRUE(t);
  Node* n = t->Instantiate();
  EXPECT_EQ(n->localPosition().x, 0);
  EXPECT_EQ(n->localPosition().y, 2);
  Tank* tank = n->GetComponent<Tank>();
  EXPECT_EQ(tank->amount, 5);
  EXPECT_EQ(tank->offset.x, 0);
  EXPECT_EQ(tank->offset.y, 4);
  EXPECT_EQ(tank->kind, Kind::Fuel) << "an enumeration index past its last value";
}

// Truncation goes towards zero, so -2.7 gives -2 and not -3. Values outside the int range need
// clamping first, because converting them directly is undefined behaviour in C++.
TEST(OpArg, ConversionToIntTruncatesAndSaturates) {
  const std::pair<OpArg, int> cases[] = {
      {OpArg::Float(2.7f), 2},          {OpArg::Float(-2.7f), -2},     {OpArg::Text("3"), 3},
      {OpArg::Float(1e30f), INT32_MAX}, {OpArg::Text("-1e20"), INT32_MIN}, {OpArg::Text("nan"), 0},
      {OpArg::Text("inf"), INT32_MAX},  {OpArg::Bool(true), 1},
  };
  for (auto& [arg, want] : cases) EXPECT_EQ(arg.As(ArgKind::Int).i, want) << arg.f << " " << arg.s;
}

TEST(Templates, LoadRefusesNamesOutsideTheFolder) {
  // "a/../../b" begins inside the folder and climbs out later, so looking at the start of the name
  // isn't enough.
  for (const char* name : {"../secret", "/etc/passwd", "a/../../b", ""}) EXPECT_EQ(Template::Load(name), nullptr) << name;
}

}  // namespace
