#include "engine/registry.hpp"
#include "engine/templates.hpp"
#include "flight/modules/values_module.hpp"
#include "flight_fixture.hpp"

namespace apsis::test {
namespace {

// Records the values it is called with; Echo writes its argument plus one into its own holder.
struct Recorder : engine::Component {
  std::vector<float> calls;
  FloatValueHolder echo;
  void Record(float v) { calls.push_back(v); }
  void Echo(float v) {
    calls.push_back(v);
    echo.SetFloatValue(v + 1);
  }
};

constexpr const char* kTemplate = R"({
  "name": "Box", "id": "root",
  "components": [
    {"type": "Part", "fields": {"mass": 1}},
    {"type": "ValuesModule", "id": "values", "fields": {
      "values": [
        {"name": "fuel", "floatValue": 2, "methodsHolder": [
          {"component": {"$ref": "rec"}, "methodName": "Record"},
          {"component": {"$ref": "values"}, "methodName": "Recalculate"}]},
        {"name": "density", "floatValue": 0.5},
        {"name": "wet", "floatValue": 0, "methodsHolder": [{"component": {"$ref": "part"}, "methodName": "SetMass"}]},
        {"name": "silent", "floatValue": 3},
        {"name": "a", "floatValue": 0, "methodsHolder": [{"component": {"$ref": "echoA"}, "methodName": "Echo"}]},
        {"name": "b", "floatValue": 0, "methodsHolder": [{"component": {"$ref": "echoB"}, "methodName": "Echo"}]}
      ],
      "links": [{"a": {"useExternalReference": true, "index": 0, "valuesHolder": {"$ref": "values"}},
                 "b": {"useExternalReference": true, "index": 1, "valuesHolder": {"$ref": "values"}},
                 "operation": 1,
                 "output": {"useExternalReference": true, "index": 2, "valuesHolder": {"$ref": "values"}}}]}},
    {"type": "TestRecorder", "id": "rec"},
    {"type": "TestRecorder", "id": "echoA", "fields": {
      "echo": {"useExternalReference": true, "index": 5, "valuesHolder": {"$ref": "values"}}}},
    {"type": "TestRecorder", "id": "echoB", "fields": {
      "echo": {"useExternalReference": true, "index": 4, "valuesHolder": {"$ref": "values"}}}}
  ]})";

class ValuesTable : public FlightTest {
 protected:
  ValuesTable() {
    engine::Registry::Get()
        .Register<Recorder>("TestRecorder")
        .Field("echo", &Recorder::echo)
        .Op("Record", &Recorder::Record)
        .Op("Echo", &Recorder::Echo);
  }
};

TEST_F(ValuesTable, ListenersAreCalledOnceAtStartAndOnlyOnChange) {
  std::string json = kTemplate;
  // The part's SetMass is reached through a reference to the root node's Part.
  json.replace(json.find("{\"$ref\": \"part\"}"), 16, "{\"$ref\": \"root\"}");
  std::vector<std::string> problems;
  auto tpl = engine::Template::Parse(json, "Box", &problems);
  ASSERT_TRUE(tpl);
  EXPECT_TRUE(problems.empty()) << problems.front();
  apsis::testing::LogCapture log;
  engine::Node* n = tpl->Instantiate();
  auto* values = n->GetComponent<ValuesModule>();
  auto* part = n->GetComponent<Part>();
  auto recorders = n->GetComponents<Recorder>();
  ASSERT_EQ(recorders.size(), 3u);
  Recorder* rec = recorders[0];
  // Before start nothing has been called.
  EXPECT_TRUE(rec->calls.empty());
  EXPECT_EQ(part->mass, 1);

  values->values[4].methodsHolder.clear();  // the echo pair is the cycle test's; keep this one acyclic
  engine.Frame(1.0 / 60);
  // Start: every listener of every entry once with the entry's value, and the link fed SetMass.
  EXPECT_EQ(rec->calls, (std::vector<float>{2}));
  EXPECT_FLOAT_EQ(part->mass, 1);  // 2 × 0.5

  FloatValueHolder fuel;
  fuel.useExternalReference = true;
  fuel.index = 0;
  fuel.valuesHolder = values;
  fuel.SetFloatValue(2);  // equal: no listener
  EXPECT_EQ(rec->calls.size(), 1u);
  fuel.SetFloatValue(8);
  EXPECT_EQ(rec->calls, (std::vector<float>{2, 8}));
  EXPECT_FLOAT_EQ(part->mass, 4);
  EXPECT_FLOAT_EQ(fuel.floatValue(), 8);

  // An entry without listeners changes silently; an index outside the table reads as local.
  FloatValueHolder silent = fuel;
  silent.index = 3;
  silent.SetFloatValue(9);
  EXPECT_EQ(values->values[3].floatValue, 9);
  FloatValueHolder outside = fuel;
  outside.index = 17;
  outside.localFloat = 1.25f;
  EXPECT_EQ(outside.floatValue(), 1.25f);
  outside.SetFloatValue(6);
  EXPECT_EQ(outside.localFloat, 6);
  EXPECT_TRUE(Logged(log, "entry 17"));
  EXPECT_EQ(rec->calls.size(), 2u);
}

TEST_F(ValuesTable, AListenerCycleStopsWithALoggedLine) {
  std::string json = kTemplate;
  json.replace(json.find("{\"$ref\": \"part\"}"), 16, "{\"$ref\": \"root\"}");
  auto tpl = engine::Template::Parse(json, "Box");
  ASSERT_TRUE(tpl);
  engine::Node* n = tpl->Instantiate();
  apsis::testing::LogCapture log;
  engine.Frame(1.0 / 60);  // start already runs into the cycle (a → echoA writes b = a + 1 → echoB writes a = b + 1 …)
  EXPECT_TRUE(Logged(log, "cycle through entry 4"));
  auto* values = n->GetComponent<ValuesModule>();
  auto recorders = n->GetComponents<Recorder>();
  recorders[1]->calls.clear();
  recorders[2]->calls.clear();
  values->SetValue(4, 100);  // again: stopped at the same depth, logged only the first time
  const size_t calls = recorders[1]->calls.size() + recorders[2]->calls.size();
  EXPECT_EQ(calls, size_t(ValuesModule::kMaxPropagationDepth));
  // The table stays usable.
  values->SetValue(3, 1);
  EXPECT_EQ(values->values[3].floatValue, 1);
}

}  // namespace
}  // namespace apsis::test
