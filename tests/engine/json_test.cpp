/*
 * Checks JSON text on its way out and back in: floats come back exactly, records keep their member
 * order, and text that is malformed or nested too deeply is refused. Single members go through
 * ReadJson, which returns false and leaves its target alone when the key is absent or the value
 * does not fit. Whole records go through the JsonFieldsOf tables, picked by the record's type.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <string>
#include <vector>

#include "engine/json_fields.hpp"
#include "support/comma_locale.hpp"

using namespace apsis::engine;

TEST(Json, FloatsWriteShortestRoundTripText) {
  Json j = Json::object();
  j["a"] = JsonFloat(0.1f);
  j["b"] = JsonFloat(-2.5e-05f);
  j["v"] = JsonVec2(1.5, -2);
  EXPECT_EQ(DumpJson(j, false), R"({"a":0.1,"b":-2.5e-05,"v":{"x":1.5,"y":-2.0}})");
  auto back = ParseJson(DumpJson(j, true));
  ASSERT_TRUE(back);
  float a = 0, b = 0;
  ReadJson(*back, "a", a);
  ReadJson(*back, "b", b);
  EXPECT_EQ(a, 0.1f);
  EXPECT_EQ(b, -2.5e-05f);
}

TEST(Json, MissingOrMistypedKeysKeepDefaults) {
  auto j = ParseJson(R"({"n":"text","s":3})");
  ASSERT_TRUE(j);
  int n = 7;
  std::string s = "keep";
  EXPECT_FALSE(ReadJson(*j, "n", n));
  EXPECT_FALSE(ReadJson(*j, "s", s));
  EXPECT_FALSE(ReadJson(*j, "absent", n));
  EXPECT_EQ(n, 7);
  EXPECT_EQ(s, "keep");
}

TEST(Json, MalformedTextIsAnError) {
  std::string err;
  EXPECT_FALSE(ParseJson("{\"a\":", &err));
  EXPECT_FALSE(err.empty());
}

enum class Throttle { Off = 0, Half = 1, Full = 2 };
struct Leg {
  Vec2 position;
  Throttle throttle = Throttle::Off;
};
struct Flight {
  std::string name;
  double time = 0;
  float drag = 0;
  std::vector<Leg> legs;
};

// throttle has a count instead of names, so it is stored as a number from 0 to 2.
const JsonFields<Leg>& JsonFieldsOf(const Leg*) {
  static const auto table = JsonFields<Leg>().Field("position", &Leg::position).Enum("throttle", &Leg::throttle, 3);
  return table;
}
const JsonFields<Flight>& JsonFieldsOf(const Flight*) {
  static const auto table = JsonFields<Flight>()
                                .Field("name", &Flight::name)
                                .Field("time", &Flight::time)
                                .Field("drag", &Flight::drag)
                                .Field("legs", &Flight::legs);
  return table;
}

TEST(Json, NestedRecordRoundTripsInDeclarationOrder) {
  // A comma-decimal locale, where the machine has one, must not change the text.
  apsis::testing::CommaLocale locale;
  // 1e10 is exact in a float (9765625 × 2¹⁰), so it comes out as plain digits with no stray ones;
  // the name checks that text outside ASCII passes unescaped.
  Flight f{"Mün 1", 1234.5, -2.5e-05f, {{{0.1f, -3.75f}, Throttle::Full}, {{1e10f, 0}, Throttle::Half}}};
  std::string line = DumpJson(WriteJsonValue(f), false);
  EXPECT_EQ(line,
            R"({"name":"Mün 1","time":1234.5,"drag":-2.5e-05,"legs":[{"position":{"x":0.1,"y":-3.75},"throttle":2},)"
            R"({"position":{"x":10000000000.0,"y":0.0},"throttle":1}]})");
  for (bool indented : {false, true}) {
    JsonRead report;
    auto back = ReadJsonRecord<Flight>(DumpJson(WriteJsonValue(f), indented), report);
    ASSERT_TRUE(back);
    EXPECT_TRUE(report.clean());
    const Flight& g = *back;
    EXPECT_EQ(g.name, f.name);
    EXPECT_EQ(g.time, f.time);
    EXPECT_EQ(g.drag, f.drag);
    ASSERT_EQ(g.legs.size(), 2u);
    EXPECT_EQ(g.legs[0].position, (Vec2{0.1f, -3.75f}));
    EXPECT_EQ(g.legs[0].throttle, Throttle::Full);
    EXPECT_EQ(g.legs[1].position.x, 1e10f);
    EXPECT_EQ(g.legs[1].throttle, Throttle::Half);
  }
}

// Readers, copies and printing recurse per level: a file nested absurdly deep is refused at
// parsing instead of overflowing the stack in whatever reads it next.
TEST(Json, NestingDeeperThanAnyFileIsRefused) {
  auto nested = [](int levels, const std::string& open, const std::string& close) {
    std::string text;
    for (int i = 0; i < levels; ++i) text += open;
    for (int i = 0; i < levels; ++i) text += close;
    return text;
  };
  std::string err;
  EXPECT_FALSE(ParseJson(nested(100000, "[", "]"), &err));
  // The message has to name the nesting, so a refusal for some other reason would not pass.
  EXPECT_NE(err.find("nested"), std::string::npos) << err;
  EXPECT_FALSE(ParseJson(nested(300, "{\"a\":", "}")));
  auto fine = ParseJson(nested(120, "{\"a\":[", "]}"));  // 240 levels
  ASSERT_TRUE(fine);
  // Each round adds six characters of opener and two of closer: 120 × 8 = 960. Json(*fine) copies
  // the value first, so copying and printing both run at this depth.
  EXPECT_EQ(DumpJson(Json(*fine), false).size(), 120u * 8);
  // Brackets inside texts are not nesting.
  auto text = ParseJson("{\"s\":\"" + std::string(1000, '[') + "\\\"{\"}");
  ASSERT_TRUE(text);
  // 1000 brackets, the escaped quote as one character and the brace make 1002. Taking the escaped
  // quote for the end of the text would make the brace after it count as nesting.
  EXPECT_EQ((*text)["s"].get<std::string>().size(), 1002u);
}

// One-off members follow the field tables' rules: a fraction is no whole number.
TEST(Json, NumbersThatDoNotFitTheirTypeKeepTheDefault) {
  auto j = ParseJson(R"({"big": 1e10, "huge": 1e39, "wide": 10000000000, "top": 18446744073709551615,
                        "neg": -1, "frac": -2147483647.5, "whole": -2147483648.0, "edge": 2147483647,
                        "u8": 255})");
  ASSERT_TRUE(j);
  struct IntCase {
    const char* key;
    bool fits;
    int value;
  };
  // The value in a row that does not fit is unused; n must then still be 7. frac lies within int's
  // range and fails for its fraction, while whole is accepted as INT32_MIN despite its decimal
  // point.
  const IntCase ints[] = {{"big", false, 0},  {"huge", false, 0}, {"wide", false, 0},
                          {"top", false, 0},  {"neg", true, -1},  {"frac", false, 0},
                          {"whole", true, INT32_MIN}, {"edge", true, INT32_MAX}};
  for (auto& c : ints) {
    int n = 7;
    EXPECT_EQ(ReadJson(*j, c.key, n), c.fits) << c.key;
    EXPECT_EQ(n, c.fits ? c.value : 7) << c.key;
  }
  uint8_t small = 9;
  EXPECT_TRUE(ReadJson(*j, "u8", small));
  EXPECT_EQ(small, 255);
  // −1 is refused rather than wrapped to 255.
  EXPECT_FALSE(ReadJson(*j, "neg", small));
  EXPECT_FALSE(ReadJson(*j, "wide", small));
  long long wide = 0;
  EXPECT_TRUE(ReadJson(*j, "wide", wide));
  EXPECT_EQ(wide, 10000000000LL);
  // top is 2⁶⁴ − 1, above the long long maximum of 2⁶³ − 1.
  EXPECT_FALSE(ReadJson(*j, "top", wide));
  float f = 3;
  EXPECT_FALSE(ReadJson(*j, "huge", f));
  EXPECT_EQ(f, 3);
  double d = 3;
  // 1e39 is too large for a float but not for a double.
  EXPECT_TRUE(ReadJson(*j, "huge", d));
  EXPECT_EQ(d, 1e39);
}
