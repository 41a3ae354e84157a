// The field table's reading rules, shared by every stored record, and its written form.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/json_fields.hpp"

namespace apsis::engine {

enum class Mode { Simple, Sliced, Tiled };

struct Stop {
  float height = 1;
  Vec2 offset{5, 5};
  bool operator==(const Stop&) const = default;
};

// A failed read that cleared a number, the name or path would show, since their defaults are not
// zero or empty. layer is a plain int that the table treats as an enum.
struct Route {
  std::string name = "none";
  bool open = true;
  int count = 7;
  unsigned char level = 3;
  float drag = 0.5f;
  double distance = 2;
  Mode mode = Mode::Sliced;
  int layer = 1;
  std::vector<int> path{9};
  std::vector<Stop> stops;
  std::optional<Stop> spare;
  float ratio = 0.25f;
  bool operator==(const Route&) const = default;
};

// The pointer only picks the overload by its type and is never read, so callers pass null. The
// function stands in the record's own namespace, where argument-dependent lookup from the header's
// templates can find it.
const JsonFields<Stop>& JsonFieldsOf(const Stop*) {
  static const auto table = JsonFields<Stop>().Field("height", &Stop::height).Field("offset", &Stop::offset);
  return table;
}

const JsonFields<Route>& JsonFieldsOf(const Route*) {
  // Members are written in the order of these calls. mode takes a list of names, whose positions
  // are the enumerators' values, while layer takes only a count, so 0 to 3 are its valid numbers.
  // The pair after ratio is a check on the value read and the text reported when it fails.
  static const auto table = JsonFields<Route>()
                                .Field("name", &Route::name)
                                .Field("open", &Route::open)
                                .Field("count", &Route::count)
                                .Field("level", &Route::level)
                                .Field("drag", &Route::drag)
                                .Field("distance", &Route::distance)
                                .Enum("mode", &Route::mode, {"Simple", "Sliced", "Tiled"})
                                .Enum("layer", &Route::layer, 4)
                                .Field("path", &Route::path)
                                .Field("stops", &Route::stops)
                                .Field("spare", &Route::spare)
                                .Field("ratio", &Route::ratio, {[](float r) { return r >= 0 && r <= 1; }, "is not a fraction"});
  return table;
}

namespace {

// Starts from a default Route, so a member that is absent or refused shows its default in the
// result. The table's Read returns true even with bad members; what went wrong is told by report.
Route Read(const std::string& members, JsonRead& report) {
  auto j = ParseJson("{" + members + "}");
  EXPECT_TRUE(j) << members;
  Route r;
  EXPECT_TRUE(JsonFieldsOf(static_cast<const Route*>(nullptr)).Read(*j, r, report));
  return r;
}

TEST(JsonFields, EachMemberThatIsWrongOrDoesNotFitKeepsItsValueAndIsNamed) {
  struct Case {
    const char* members;
    const char* problem;  // "" when the member reads cleanly
    JsonRead::Kind kind;
  };
  // WrongType is for a value of the wrong kind, a fraction for a whole number included; DoesNotFit
  // is for the right kind with a value the member cannot take. −3000000000.0 is whole though
  // written with a point, so it gets as far as the range check, and 1e39 is above the largest
  // float, about 3.4e38.
  const Case cases[] = {
      {R"("name": 5)", "name: is not a text", JsonRead::Kind::WrongType},
      {R"("open": "yes")", "open: is not true or false", JsonRead::Kind::WrongType},
      {R"("open": 2)", "open: is not true or false", JsonRead::Kind::WrongType},
      {R"("count": 2.5)", "count: is not a whole number", JsonRead::Kind::WrongType},
      {R"("count": "3")", "count: is not a number", JsonRead::Kind::WrongType},
      {R"("count": 3000000000)", "count: is out of range", JsonRead::Kind::DoesNotFit},
      {R"("count": -3000000000.0)", "count: is out of range", JsonRead::Kind::DoesNotFit},
      {R"("count": 1e300)", "count: is out of range", JsonRead::Kind::DoesNotFit},
      {R"("level": 256)", "level: is out of range", JsonRead::Kind::DoesNotFit},
      {R"("level": -1)", "level: is out of range", JsonRead::Kind::DoesNotFit},
      {R"("drag": 1e39)", "drag: is out of range", JsonRead::Kind::DoesNotFit},
      {R"("drag": -1e39)", "drag: is out of range", JsonRead::Kind::DoesNotFit},
      {R"("distance": true)", "distance: is not a number", JsonRead::Kind::WrongType},
      {R"("mode": 3)", "mode: is out of range", JsonRead::Kind::DoesNotFit},
      {R"("mode": -1)", "mode: is out of range", JsonRead::Kind::DoesNotFit},
      {R"("mode": "Stretched")", "mode: is not a known name", JsonRead::Kind::DoesNotFit},
      {R"("mode": 1.5)", "mode: is not a whole number", JsonRead::Kind::WrongType},
      {R"("layer": 4)", "layer: is out of range", JsonRead::Kind::DoesNotFit},
      {R"("layer": "Sliced")", "layer: is not a number", JsonRead::Kind::WrongType},
      {R"("path": {"a": 1})", "path: is not a list", JsonRead::Kind::WrongType},
      {R"("stops": [3])", "stops[0]: is not an object", JsonRead::Kind::WrongType},
      {R"("spare": [])", "spare: is not an object", JsonRead::Kind::WrongType},
      {R"("ratio": 1.5)", "ratio: is not a fraction", JsonRead::Kind::DoesNotFit},
  };
  for (const Case& c : cases) {
    JsonRead report;
    // Comparing whole records also shows that no other member was touched.
    EXPECT_EQ(Read(c.members, report), Route{}) << c.members;
    ASSERT_EQ(report.problems().size(), 1u) << c.members;
    EXPECT_EQ(report.First(), c.problem);
    EXPECT_EQ(report.problems()[0].kind, c.kind) << c.members;
    // A value that does not fit leaves the report ok; a wrong type does not.
    EXPECT_EQ(report.ok(), c.kind != JsonRead::Kind::WrongType);
  }
}

TEST(JsonFields, GoodMembersReadAndBadElementsAreLeftOutWithTheirPlace) {
  JsonRead report;
  // 0 reads as false, −90.0 as a whole number, and 3.4e38 is just under the largest float. The key
  // unknown has no field and is passed over without a problem.
  const Route r = Read(R"("name": "east", "open": 0, "count": -90.0, "level": 255, "drag": 3.4e38,
      "mode": "Tiled", "layer": 3, "path": [1, "x", 2.5, 3],
      "stops": [{"height": 4}, {"offset": {"x": 1, "y": "up"}}, {"offset": {"x": 2}}],
      "spare": {"height": 8}, "unknown": [1, 2])",
                       report);
  EXPECT_EQ(r.name, "east");
  EXPECT_FALSE(r.open);
  EXPECT_EQ(r.count, -90);
  EXPECT_EQ(r.level, 255);
  EXPECT_EQ(r.drag, 3.4e38f);
  EXPECT_EQ(r.mode, Mode::Tiled);
  EXPECT_EQ(r.layer, 3);
  // The default 9 is replaced, not added to, and the two bad elements are gone.
  EXPECT_EQ(r.path, (std::vector<int>{1, 3}));
  // An element with a bad member stays in the list, unlike a bad element in path.
  ASSERT_EQ(r.stops.size(), 3u);
  EXPECT_EQ(r.stops[0], (Stop{4, {5, 5}}));
  EXPECT_EQ(r.stops[1], (Stop{1, {1, 5}}));  // only the bad member keeps its value
  EXPECT_EQ(r.stops[2], (Stop{1, {2, 5}}));
  EXPECT_EQ(r.spare, (Stop{8, {5, 5}}));
  std::vector<std::string> problems;
  for (const auto& p : report.problems()) problems.push_back(p.Text());
  // The indexes are places in the text read, not in the shortened list.
  EXPECT_EQ(problems, (std::vector<std::string>{"path[1]: is not a number", "path[2]: is not a whole number",
                                                "stops[1].offset.y: is not a number"}));
}

TEST(JsonFields, WritingGivesEveryMemberInTableOrderAndReadsBackEqual) {
  Route r;
  r.name = "north";
  r.drag = 0.1f;
  r.mode = Mode::Simple;
  r.stops = {{2, {0.3f, -1}}};
  const Json j = JsonFieldsOf(static_cast<const Route*>(nullptr)).Write(r);
  // spare is empty and left out, so ratio follows stops. mode is written by name and layer by
  // number; 0.1f comes out as 0.1, without the digits that widening to double would add.
  EXPECT_EQ(DumpJson(j, false),
            R"({"name":"north","open":true,"count":7,"level":3,"drag":0.1,"distance":2.0,"mode":"Simple","layer":1,)"
            R"("path":[9],"stops":[{"height":2.0,"offset":{"x":0.3,"y":-1.0}}],"ratio":0.25})");
  JsonRead report;
  auto back = ReadJsonRecord<Route>(DumpJson(j, true), report);
  ASSERT_TRUE(back);
  EXPECT_TRUE(report.clean());
  EXPECT_EQ(*back, r);

  // A set spare is written even when it holds only defaults.
  r.spare = Stop{};
  EXPECT_NE(DumpJson(WriteJsonValue(r), false).find(R"("spare":{"height":1.0)"), std::string::npos);
}

TEST(JsonFields, TextThatIsNoRecordGivesNothingAndTheReason) {
  // The first text is cut off; the other two are valid JSON but not objects.
  for (const char* text : {"{\"name\": ", "[1, 2]", "\"route\""}) {
    JsonRead report;
    EXPECT_FALSE(ReadJsonRecord<Route>(text, report)) << text;
    EXPECT_FALSE(report.ok()) << text;
  }
}

}  // namespace
}  // namespace apsis::engine
