#include <gtest/gtest.h>

#include "engine/json.hpp"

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
