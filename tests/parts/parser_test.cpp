/*
 * Checks the small expression language that part definitions use for switches and sizes. An
 * expression is cleaned, split into packets, joined into logic terms and reduced to one number,
 * with names true when they are among the keys and variables supplying numbers. TryProcess reports
 * failure through its result, Process logs it under an owner's name, and Check looks for key
 * combinations that fail.
 */
#include <gtest/gtest.h>

#include "engine/log.hpp"
#include "parts/parser.hpp"
#include "parts/part_data.hpp"

namespace apsis {
namespace {

// A name that is neither in keys nor a variable counts as false, so an empty list tests the
// all-false case.
struct Case {
  const char* code;
  std::vector<std::string> keys;
  float expected;
};

TEST(Parser, EvaluatesTheLanguage) {
  const Parser::VariableKeys vars = {{"w", 2}, {"v", 1}, {"z", 0}};
  const Case cases[] = {
      {"top", {"top"}, 1},
      {"!top", {"top"}, 0},
      {"top&bottom", {"top"}, 0},
      {"top|bottom", {"top"}, 1},
      {"!(top&bottom)", {"top"}, 1},
      {"top && bottom || top", {"top"}, 1},  // doubled operators and blanks
      {"build&x?0.5:1", {"build", "x"}, 0.5f},
      {"pick?0.5:1", {"build", "x"}, 1},
      {"a?1:b?2:3", {"a"}, 1},
      {"a?1:b?2:3", {"b"}, 2},
      {"a?1:b?2:3", {}, 3},
      {"w", {}, 2},
      {"-w", {}, -2},
      {"v?3:4", {}, 3},
      {"z?3:4", {}, 4},
      {"!v", {}, 0},
      {"top==bottom", {}, 1},
      {"top!=bottom", {"top"}, 1},
      {"top!=bottom", {}, 0},
      {"top/comment", {"top"}, 1},
      {"top / comment with ? and :", {}, 0},
      {"t", {}, 0},  // t and f are names like any other
      {"t", {"t"}, 1},
      {"-1.5", {}, -1.5f},
      {"a-b", {"a-b"}, 1},       // "-" joins names
      {"!a&!b|c", {"c"}, 1},     // "!" binds first, then "&", then "|"
      {"!a&(b|c)", {"a", "c"}, 0},
      {"(a|b)&c?2:0", {"b", "c"}, 2},
  };
  for (const Case& c : cases) {
    float got;
    EXPECT_TRUE(Parser::TryProcess(c.code, c.keys, vars, got)) << c.code;
    EXPECT_FLOAT_EQ(got, c.expected) << c.code;
  }
}

TEST(Parser, InvalidExpressionsGiveZeroAndAreLoggedOncePerOwner) {
  std::vector<std::string> lines;
  // The sink captures lines by reference and must be removed before the vector goes out of scope.
  engine::SetLogSink([&](engine::LogLevel, const std::string& line) { lines.push_back(line); });
  const char* invalid[] = {"", "   ", "/only a comment", "a?1", "a?1:b?2", "+", "a?1:b", "?:", "1.2.3", "4 wide?1:0"};
  for (const char* code : invalid) {
    // Starting from 7 shows that a failed call writes 0 rather than leaving the value alone.
    float got = 7;
    EXPECT_FALSE(Parser::TryProcess(code, {}, {}, got)) << code;
    EXPECT_EQ(got, 0) << code;
    EXPECT_EQ(Parser::Process(code, {}, {}, "Test Part"), 0) << code;
    EXPECT_EQ(Parser::Process(code, {}, {}, "Test Part"), 0) << code;
  }
  // Ten expressions at two Process calls each give ten lines, not twenty, and TryProcess adds
  // none.
  EXPECT_EQ(lines.size(), std::size(invalid));
  // The same bad code under a new owner is logged again, since the record is kept per owner and
  // code.
  Parser::Process("+", {}, {}, "Other Part");
  EXPECT_EQ(lines.size(), std::size(invalid) + 1);
  EXPECT_NE(lines.back().find("Other Part"), std::string::npos);
  engine::SetLogSink(nullptr);
}

TEST(Parser, Steps) {
  // Blanks go, doubled operators become single, and the text from "/" on is cut.
  EXPECT_EQ(Parser::CleanCodeString("a && b == c || d / e"), "a&b=c|d");
  EXPECT_EQ(Parser::ToPackets("a-b|-1.5?x"), (std::vector<std::string>{"a-b", "|", "-1.5", "?", "x"}));
  // Neighbouring logic packets merge into one term; numbers stay apart.
  EXPECT_EQ(Parser::CombineIfStatements({"t", "&", "f", "0.5", "!", "t", "1"}),
            (std::vector<std::string>{"t&f", "0.5", "!t", "1"}));
  // f&t is f, the "!" makes it t, and t|f is t.
  EXPECT_TRUE(Parser::ProcessCode("!(f&t)|f"));
  EXPECT_FALSE(Parser::ProcessCode("t&"));  // leftovers are false
}

TEST(Parser, VariablesSeeKeysButNotOtherVariables) {
  PartData d;
  d.switchData.variables = {{"w", "wide?2:0"}, {"u", "w"}, {"w", "5"}, {"b", "wide"}};
  auto vars = Parser::GetVariableKeys(d, {"wide"});
  EXPECT_EQ(vars.at("w"), 2);  // first of two equal names
  EXPECT_EQ(vars.at("u"), 0);  // "w" is an (absent) key inside a variable
  // u is 0 and so false, but b is 1 because its code names the key "wide".
  EXPECT_EQ(Parser::Process("u|b", {"wide"}, vars), 1);
  EXPECT_EQ(Parser::Process("-w", {"wide"}, vars), -2);
}

TEST(Parser, CheckFindsExpressionsThatFailForSomeKeys) {
  EXPECT_EQ(Parser::Check("a?1:b?2:3", {}), "");
  EXPECT_EQ(Parser::Check("!(a&b)|c", {}), "");
  // The second argument lists the variable names, which Check tries with differing values.
  EXPECT_EQ(Parser::Check("w?2:-1", {"w"}), "");
  EXPECT_NE(Parser::Check("w?-w:0", {"w"}), "");  // w = 0 turns the value into "f"
  EXPECT_NE(Parser::Check("a?1:b?2", {}), "");  // both false: nothing left
  EXPECT_NE(Parser::Check("a?b", {}), "");
  EXPECT_NE(Parser::Check("", {}), "");
  EXPECT_NE(Parser::Check("a&", {}), "");     // does not reduce to one value
  EXPECT_NE(Parser::Check("(a|b", {}), "");
}

}  // namespace
}  // namespace apsis
