#include "planets/shape_script.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace apsis {
namespace {

HeightMaps Maps() {
  HeightMaps maps;
  maps["Ramp"] = HeightMap{};                         // 0 → 1
  maps["Tri"] = HeightMap{{0, 4, 0}};                 // up and down over one period
  maps["Steps A"] = HeightMap{{10, 10}};
  maps["StepsA"] = HeightMap{{-7, -7}};               // what "Steps A" becomes unquoted
  maps["Half"] = HeightMap{{0, 0.5f}};                // a curve: v -> v / 2
  return maps;
}

// Samples at 0, 0.25, 0.5, 0.75.
std::vector<float> Script(std::vector<std::string> script, std::vector<ShapeScript::Error>* errors = nullptr) {
  return ShapeScript::GetTerrainSamples(0, 0.25, 4, script, Maps(), errors);
}

using V = std::vector<float>;

TEST(HeightMap, PeriodicAndClamped) {
  HeightMap ramp;
  EXPECT_EQ(ramp.EvaluateClamped(1.5f), 1);
  EXPECT_EQ(ramp.EvaluateClamped(-1.0), 0);
  EXPECT_FLOAT_EQ(ramp.EvaluateClamped(0.3f), 0.3f);
  HeightMap tri{{0, 4, 0, 2}};
  EXPECT_FLOAT_EQ(tri.Evaluate(1.25f), tri.Evaluate(0.25f));
  EXPECT_FLOAT_EQ(tri.Evaluate(1.25), tri.Evaluate(0.25));
  EXPECT_FLOAT_EQ(tri.Evaluate(0.5), 2);
  // Not meant as input, but must stay within the points.
  for (double a : {-0.2, -7.9, 1e30, 1e308, -1e308, std::nan("")}) {
    float v = tri.Evaluate(a);
    EXPECT_TRUE(v >= 0 && v <= 4) << a;
  }
  // Positions whose multiple by the segment count is no longer a finite number.
  for (float a : {1e38f, -3e38f}) {
    float v = tri.Evaluate(a);
    EXPECT_TRUE(v >= 0 && v <= 4) << a;
  }
}

TEST(HeightMap, FromJsonNeedsTwoFinitePoints) {
  EXPECT_EQ(HeightMap::FromJson("{\"points\": [1, 2, 3]}")->points, (V{1, 2, 3}));
  for (const char* bad : {"{\"points\": [1]}", "{\"points\": [1, \"x\"]}", "[]", "{\"points\": [1, 1e40]}", "{"})
    EXPECT_FALSE(HeightMap::FromJson(bad)) << bad;
}

TEST(ShapeScript, Results) {
  struct Case {
    std::vector<std::string> script;
    V expected;
  } cases[] = {
      {{}, {0, 0, 0, 0}},
      {{"// only a comment", "//OUTPUT = Add(3)"}, {0, 0, 0, 0}},
      {{"OUTPUT = AddHeightMap(Ramp, 1, 1000)"}, {0, 250, 500, 750}},
      {{"OUTPUT = AddHeightMap(Tri, 3, 1)"}, {0, 2, 4, 2}},  // three repeats around the body
      {{"x = 5", "OUTPUT = Add(x)"}, {5, 5, 5, 5}},
      {{"OUTPUT = Add(never)", "OUTPUT = Add(1)"}, {1, 1, 1, 1}},
      {{"OUTPUT = Add(1)", "x = OUTPUT", "x = Multiply(2)"}, {2, 2, 2, 2}},  // x shares OUTPUT's array
      {{"OUTPUT = AddHeightMap(Ramp, 1, 1000)", "OUTPUT = ClampMinMax(0, 100)"}, {0, 100, 100, 100}},
      {{"OUTPUT = AddHeightMap(Ramp, 1, 1000)", "OUTPUT = ClampMinMax(100, 0)"}, {0, 0, 0, 0}},
      {{"OUTPUT = AddHeightMap(\"Steps A\", 1, 1)"}, {10, 10, 10, 10}},
      {{"OUTPUT = AddHeightMap(Steps A, 1, 1)"}, {-7, -7, -7, -7}},
      {{"OUTPUT = AddHeightMap(Ramp, 1, 1000, Half)"}, {0, 125, 250, 375}},
      {{"m = AddHeightMap(Ramp, 1, 2)", "OUTPUT = AddHeightMap(Steps A, 1, 1, none, m)"}, {0, -3.5f, -7, -10.5f}},
      {{"a = 0.5", "OUTPUT = Add(a); OUTPUT = ApplyCurve(Ramp)"}, {0.5f, 0.5f, 0.5f, 0.5f}},
      {{"c = ApplyCurve(Half)", "OUTPUT = Add(c)", "OUTPUT = Add(+2.5)"}, {2.5f, 2.5f, 2.5f, 2.5f}},
      {{"OUTPUT = 3"}, {3, 3, 3, 3}},  // a number left in OUTPUT fills every sample
  };
  for (const auto& c : cases) {
    V out = Script(c.script);
    ASSERT_EQ(out.size(), c.expected.size());
    for (size_t i = 0; i < out.size(); ++i)
      EXPECT_NEAR(out[i], c.expected[i], 1e-3) << ::testing::PrintToString(c.script) << " at " << i;
  }
}

TEST(ShapeScript, FailedStatementsAreSkippedAndReported) {
  std::vector<ShapeScript::Error> errors;
  V out = Script({"OUTPUT = Add(1)",
               "Add(5)",                            // no target
               "n = 2", "n = Add(1)",               // a number where an array is needed
               "OUTPUT = ApplyCurve(Missing)",      // unknown height map
               "OUTPUT = Frobnicate(3)",            // unknown function
               "OUTPUT = ClampMinMax(low, 3)",      // bounds must be numbers
               "OUTPUT = AddHeightMap(Ramp, x, 1)", // frequency neither number nor variable
               "OUTPUT = Add(2)"},
              &errors);
  EXPECT_EQ(out, (V{3, 3, 3, 3}));
  ASSERT_EQ(errors.size(), 6u);
  EXPECT_EQ(errors[0].statement, 2);
  EXPECT_EQ(errors[1].message, "Type mismatch");
  EXPECT_EQ(errors[2].message, "Unknown height map: Missing");
  EXPECT_EQ(errors[4].message, "Argument could not be parsed as float");
}

TEST(ShapeScript, ChangesBeforeAFailureStay) {
  // The first call changes OUTPUT in place through x; the second call of the statement fails.
  std::vector<ShapeScript::Error> errors;
  V out = Script({"x = OUTPUT", "x = Add(4) ApplyCurve(Nope)", "OUTPUT = Add(0)"}, &errors);
  EXPECT_EQ(out, (V{4, 4, 4, 4}));
  EXPECT_EQ(errors.size(), 1u);
}

TEST(ShapeScript, QuotesProtectSeparators) {
  HeightMaps maps = Maps();
  maps["a;b,c(d)"] = HeightMap{{1, 1}};
  EXPECT_EQ(ShapeScript::GetTerrainSamples(0, 0.5, 2, {"OUTPUT = AddHeightMap(\"a;b,c(d)\", 1, 2)"}, maps),
            (V{2, 2}));
  // An unclosed quote swallows the rest of the script.
  EXPECT_EQ(Script({"x = \"open", "OUTPUT = Add(1)"}), (V{0, 0, 0, 0}));
}

TEST(ShapeScript, NumbersAreDecimals) {
  float v;
  for (const char* ok : {"1", "-2.5", "+3", ".5", "1e3"}) EXPECT_TRUE(IsScriptNumber(ok, &v)) << ok;
  for (const char* bad : {"", "-", "+", "inf", "nan", "1,5", "0x10", "1e99", "3m", "++1"})
    EXPECT_FALSE(IsScriptNumber(bad)) << bad;
}

}  // namespace
}  // namespace apsis
