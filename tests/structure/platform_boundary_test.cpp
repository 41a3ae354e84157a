// Only the engine speaks to SDL, OpenGL, Box2D, SDL_mixer and SDL_ttf; game and program code go
// through src/engine/.
#include <gtest/gtest.h>

#include <regex>
#include <sstream>
#include <string>

#include "source_tree.hpp"

namespace apsis::structure {
namespace {

// A call or name of a platform library, or one of its headers.
bool NamesPlatform(const std::string& line) {
  // The leading \b wants the prefix at the start of a word, so mySDL_name passes. The character
  // after gl or b2 matters too: glowColor has a small letter there and "b2 =" a space, so neither
  // is flagged.
  static const std::regex names(R"(\b(SDL_|Mix_|TTF_|gl[A-Z]|b2[A-Z_]))");
  // Headers need a pattern of their own, since a line such as the box2d include holds no prefixed
  // name. The library must come right after the quote or bracket, so a path inside engine/ does
  // not match.
  static const std::regex headers(R"(#\s*include\s*[<"](SDL|GL/|GLES|EGL/|epoxy/|box2d/))");
  return std::regex_search(line, names) || std::regex_search(line, headers);
}

TEST(PlatformBoundary, RecognisesPlatformNamesAndNothingElse) {
  struct Case {
    const char* line;
    bool flagged;
  } cases[] = {
      {"SDL_Init(SDL_INIT_VIDEO);", true},
      {"if (!getenv(\"SDL_VIDEODRIVER\")) {}", true},
      {"glDrawArrays(GL_TRIANGLES, 0, 3);", true},
      {"b2Vec2 v{0, 0};", true},
      {"Mix_PlayMusic(m, -1);", true},
      {"TTF_OpenFont(path, 12);", true},
      {"#include <SDL2/SDL.h>", true},
      {"#include <box2d/box2d.h>", true},
      {"#include <epoxy/gl.h>", true},
      {"#  include \"SDL_mixer.h\"", true},
      {"float b2 = a2 * 2;", false},
      {"Color glowColor = glow;", false},
      {"int kSDL_ = 0; std::string mySDL_name;", false},
      {"#include \"engine/render/internal/graphics.hpp\"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(NamesPlatform(c.line), c.flagged) << c.line;
}

TEST(PlatformBoundary, CommentsMayNameThePlatform) {
  EXPECT_FALSE(NamesPlatform(WithoutComments("int x; // SDL_Init is the engine's business")));
  EXPECT_FALSE(NamesPlatform(WithoutComments("/* glClear\n   b2World */ int y;")));
  // The slashes sit inside a string literal, so they must not blank the call that follows on the
  // same line.
  EXPECT_TRUE(NamesPlatform(WithoutComments("auto s = \"// not a comment\"; SDL_Quit();")));
  EXPECT_TRUE(NamesPlatform(WithoutComments("auto r = R\"(/* raw */)\"; glFlush();")));
}

TEST(PlatformBoundary, OnlyEngineCodeUsesThePlatformLibraries) {
  const auto files = ReadSources();
  // Without this floor an empty or misplaced tree would pass, as there would be no line to object
  // to.
  ASSERT_GT(files.size(), 50u) << "the source tree was not found under " << APSIS_SOURCE_DIR;
  std::string found;
  for (const auto& file : files) {
    if (TopFolder(file.path) == "engine") continue;
    std::istringstream lines(file.code);
    std::string line;
    // Counting from 1 gives the real line numbers, because blanked comments keep their line
    // breaks.
    for (int number = 1; std::getline(lines, line); ++number)
      if (NamesPlatform(line)) found += "src/" + file.path + ":" + std::to_string(number) + ": " + line + "\n";
  }
  // Offending lines are gathered into one string, so a single failure lists them all.
  EXPECT_EQ(found, "") << "call the engine instead";
}

}  // namespace
}  // namespace apsis::structure
