// The subsystem folders of src/ include each other in one direction only, so each can be built
// and tested on top of those below it.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "source_tree.hpp"

namespace apsis::structure {
namespace {

// folder -> folder it includes -> one file that does so (for the report).
using FolderGraph = std::map<std::string, std::map<std::string, std::string>>;

FolderGraph IncludeGraph(const std::vector<SourceFile>& files) {
  std::set<std::string> folders;
  for (const auto& f : files) folders.insert(TopFolder(f.path));
  FolderGraph graph;
  for (const auto& f : files) {
    const std::string from = TopFolder(f.path);
    graph[from];
    for (const std::string& include : QuotedIncludes(f.code)) {
      const std::string to = TopFolder(include);
      if (to != from && folders.contains(to) && include.find('/') != std::string::npos) graph[from].emplace(to, f.path);
    }
  }
  return graph;
}

// The first cycle found, as "a -> b (file) -> a (file)", or empty.
std::string FindCycle(const FolderGraph& graph) {
  enum Mark { New, Open, Done };
  std::map<std::string, Mark> mark;
  std::vector<std::string> path;
  std::string cycle;
  std::function<bool(const std::string&)> visit = [&](const std::string& node) {
    mark[node] = Open;
    path.push_back(node);
    if (auto it = graph.find(node); it != graph.end()) {
      for (const auto& [next, file] : it->second) {
        if (mark[next] == Open) {
          auto start = std::find(path.begin(), path.end(), next);
          for (auto p = start; p != path.end(); ++p) {
            const auto& to = p + 1 == path.end() ? next : *(p + 1);
            cycle += *p + " -> " + to + " (" + graph.at(*p).at(to) + ")\n";
          }
          return true;
        }
        if (mark[next] == New && visit(next)) return true;
      }
    }
    path.pop_back();
    mark[node] = Done;
    return false;
  };
  for (const auto& [node, edges] : graph)
    if (mark[node] == New && visit(node)) break;
  return cycle;
}

TEST(FolderGraph, FindsACycleWithTheFilesThatCloseIt) {
  const std::vector<SourceFile> files = {
      {"parts/blueprint.cpp", "#include \"save/object_file.hpp\"\n#include \"orbit/double3.hpp\"\n"},
      {"save/check.cpp", "#include \"parts/blueprint.hpp\"\n"},
      {"orbit/double3.hpp", "#include \"engine/math.hpp\"\n#include <vector>\n"},
      {"engine/math.hpp", "// #include \"parts/part.hpp\"\n"},
  };
  std::vector<SourceFile> stripped = files;
  for (auto& f : stripped) f.code = WithoutComments(f.code);
  EXPECT_EQ(FindCycle(IncludeGraph(stripped)),
            "parts -> save (parts/blueprint.cpp)\nsave -> parts (save/check.cpp)\n");
  stripped.erase(stripped.begin() + 1);
  EXPECT_EQ(FindCycle(IncludeGraph(stripped)), "") << "an include in a comment is no edge";
}

TEST(FolderGraph, SubsystemFoldersHaveNoIncludeCycles) {
  const auto files = ReadSources();
  ASSERT_GT(files.size(), 50u) << "the source tree was not found under " << APSIS_SOURCE_DIR;
  EXPECT_EQ(FindCycle(IncludeGraph(files)), "");
}

TEST(FolderGraph, EngineKnowsNothingOfTheGame) {
  const auto graph = IncludeGraph(ReadSources());
  ASSERT_TRUE(graph.contains("engine"));
  for (const auto& [to, file] : graph.at("engine")) ADD_FAILURE() << "src/" << file << " includes " << to << "/";
}

// Headers under an engine folder's internal/ serve the engine's own implementation (and its tests);
// game and program code use the public headers beside them.
TEST(FolderGraph, OnlyTheEngineIncludesItsInternalHeaders) {
  for (const auto& file : ReadSources()) {
    if (TopFolder(file.path) == "engine") continue;
    for (const std::string& include : QuotedIncludes(file.code))
      if (include.find("/internal/") != std::string::npos) ADD_FAILURE() << "src/" << file.path << " includes " << include;
  }
}

// Trajectories are plain functions of numbers: no bodies' definitions, terrain or drawing.
TEST(FolderGraph, OrbitCodeIncludesOnlyOrbitAndTheEngineMathLogAndAssertion) {
  const std::set<std::string> allowed = {"engine/math.hpp", "engine/log.hpp", "engine/assertion.hpp"};
  for (const auto& file : ReadSources()) {
    if (TopFolder(file.path) != "orbit") continue;
    for (const std::string& include : QuotedIncludes(file.code))
      if (TopFolder(include) != "orbit" && !allowed.contains(include))
        ADD_FAILURE() << "src/" << file.path << " includes " << include;
  }
}

}  // namespace
}  // namespace apsis::structure
