/*
 * Evaluates curves and gradients at, between and outside their keys, built both directly and from
 * JSON, and checks that the random generator repeats its sequence for a seed and keeps to its
 * ranges.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "engine/curve.hpp"
#include "engine/json.hpp"
#include "engine/random.hpp"

namespace apsis::engine {
namespace {

TEST(Curve, HermiteBetweenKeysConstantOutside) {
  const Curve line = Curve::Linear(0, 0, 2, 4);
  const Curve ease({{0, 0, 0, 0}, {1, 1, 0, 0}});
  // The infinite tangent out of the first key turns the segment into a step: 1 up to the key at 1,
  // then 5.
  Curve step({{0, 1, 0, INFINITY}, {1, 5, 0, 0}});
  struct Case {
    const char* name;
    const Curve* curve;
    float t, expected;
  };
  // The line rises 2 per unit, so 0.5 gives 1; the ease has flat tangents, so at 0.1 it gives 0.03
  // − 0.002 = 0.028.
  const Case cases[] = {
      {"line inside", &line, 0.5f, 1},       {"line at a key", &line, 2, 4},
      {"before the first key", &line, -3, 0}, {"after the last key", &line, 9, 4},
      {"NaN reads the start", &line, NAN, 0}, {"ease midpoint", &ease, 0.5f, 0.5f},
      {"ease is slow at first", &ease, 0.1f, 0.028f},  // 3s² − 2s³
      {"a step holds its first value", &step, 0.99f, 1}, {"and reaches the next key", &step, 1, 5},
  };
  for (const Case& c : cases) EXPECT_NEAR(c.curve->Evaluate(c.t), c.expected, 1e-5f) << c.name;
  EXPECT_EQ(Curve().Evaluate(3), 0);
  EXPECT_EQ(Curve::Constant(2).Evaluate(-100), 2);
}

TEST(Curve, TemplateForms) {
  Curve c;
  ASSERT_TRUE(Curve::ReadField(Json::parse("1.5"), c, nullptr));
  EXPECT_EQ(c.Evaluate(10), 1.5f);
  // Keys in any order are sorted; a key without a value is dropped.
  ASSERT_TRUE(Curve::ReadField(
      Json::parse(R"({"keys": [{"time": 1, "value": 2, "inTangent": 2}, {"time": 0, "value": 0, "outTangent": 2},
                              {"time": 0.5}]})"),
      c, nullptr));
  ASSERT_EQ(c.keys.size(), 2u);
  // Both tangents equal the slope from (0, 0) to (1, 2), so the cubic is a straight line and 0.25
  // gives 0.5.
  EXPECT_NEAR(c.Evaluate(0.25f), 0.5f, 1e-5f);
  EXPECT_FALSE(Curve::ReadField(Json::parse(R"("up")"), c, nullptr));

  Gradient g;
  ASSERT_TRUE(Gradient::ReadField(
      Json::parse(R"([{"time": 1, "color": {"r": 0, "g": 0, "b": 0, "a": 0}}, {"time": 0, "color": {"r": 1}}])"), g,
      nullptr));
  const Color mid = g.Evaluate(0.5f);
  EXPECT_FLOAT_EQ(mid.r, 0.5f);
  // The key at 0 names only r, so g and a show that a left-out channel reads as 1: halfway to 0 is
  // 0.5.
  EXPECT_FLOAT_EQ(mid.g, 0.5f);
  EXPECT_FLOAT_EQ(mid.a, 0.5f);
  EXPECT_EQ(g.Evaluate(7), (Color{0, 0, 0, 0}));
  EXPECT_EQ(Gradient().Evaluate(0), Color{});
}

TEST(Random, SameSeedSameSequenceWithinRanges) {
  Random a(42), b(42), c(43);
  bool differs = false;
  for (int i = 0; i < 1000; ++i) {
    const uint32_t x = a.NextU32();
    EXPECT_EQ(x, b.NextU32());
    // |= does not short-circuit, so c advances in step with a and b.
    differs |= x != c.NextU32();
  }
  EXPECT_TRUE(differs);
  // Deterministic runs depend on the sequence itself, across machines and commits: pinned
  // (xoshiro128** seeded by SplitMix64 from 1).
  Random pinned(1);
  EXPECT_EQ(pinned.NextU32(), 1695105466u);
  EXPECT_EQ(pinned.NextU32(), 1423115009u);
  EXPECT_EQ(pinned.NextU32(), 634581793u);
  std::set<int> seen;
  Random r(7);
  for (int i = 0; i < 10000; ++i) {
    const float v = r.Value();
    ASSERT_GE(v, 0);
    ASSERT_LT(v, 1);
    const float f = r.Range(-2.0f, 3.0f);
    ASSERT_GE(f, -2);
    ASSERT_LT(f, 3);
    const int k = r.Range(-3, 4);
    ASSERT_GE(k, -3);
    ASSERT_LT(k, 4);
    seen.insert(k);
  }
  EXPECT_EQ(seen.size(), 7u);
  // An empty or reversed range gives its first argument.
  EXPECT_EQ(r.Range(5, 5), 5);
  EXPECT_EQ(r.Range(2.0f, 1.0f), 2.0f);
  // The width 2³² − 1 does not fit an int, so the span has to be taken unsigned or wider.
  EXPECT_EQ(r.Range(INT32_MIN, INT32_MAX) < INT32_MAX, true);
}

}  // namespace
}  // namespace apsis::engine
