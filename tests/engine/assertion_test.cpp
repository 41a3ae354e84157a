// A broken invariant stops the program and says what and where.
#include "engine/assertion.hpp"

#include <gtest/gtest.h>

#include "engine/render/draw_list.hpp"

namespace apsis::engine {
namespace {

#if APSIS_ASSERTIONS
TEST(AssertionDeathTest, NamesTheConditionTheMessageAndThePlace) {
  int evaluated = 0;
  // The increment would reach 2 in a macro that evaluates its condition twice.
  APSIS_ASSERT(++evaluated == 1, "holds");
  EXPECT_EQ(evaluated, 1) << "the condition runs once";
  EXPECT_DEATH(APSIS_ASSERT(evaluated == 2, "the count is two"),
               "assertion_test.cpp:[0-9]+: assertion failed: the count is two \\(evaluated == 2\\)");
}

TEST(AssertionDeathTest, DrawListRefusesTrianglesOutsideAnOpenItem) {
  DrawList list;
  // EXPECT_DEATH runs its statement in a child process, so list is still untouched here when Begin
  // follows.
  EXPECT_DEATH(list.AddTriangle(0, 1, 2), "triangles belong to an item started with Begin");
  list.Begin({});
  list.AddVertex({});
  // The item has one vertex, so 0 is its last index and 1 is the first one outside.
  EXPECT_DEATH(list.AddTriangle(0, 0, 1), "a triangle names vertices of its own item");
}
#endif

}  // namespace
}  // namespace apsis::engine
