/*
 * Runs the part definitions in the data folder through the validator and through small assemblies
 * of placed parts. The assembly tests fetch definitions from a shared cache, place parts at fixed
 * positions and settle the list, then read the interaction keys and applied surfaces of each part
 * under test. Settling has to come first, because widths and keys depend on the neighbours. Other
 * tests feed deliberately broken definitions from a temporary folder to the validator and look for
 * the expected messages, or compare stored drag faces with freshly derived ones.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>

#include "engine/files.hpp"
#include "parts/parser.hpp"
#include "parts/part_validation.hpp"
#include "parts/placed_part.hpp"
#include "support/temp_folder.hpp"

namespace apsis {
namespace {

namespace fs = std::filesystem;

// Loads a definition on first use and keeps it for the whole run. Placed parts are given the
// address of the result, which stays valid because inserting into a std::map does not move
// existing entries. A failed load is recorded as a test failure once; an empty PartData is then
// cached, so later calls for that name return it without a new failure.
const PartData& Shipped(const std::string& name) {
  static std::map<std::string, PartData> cache;
  auto it = cache.find(name);
  if (it == cache.end()) {
    std::string error;
    auto d = LoadPartData(engine::files::DataDir() / "Parts" / (name + ".json"), &error);
    EXPECT_TRUE(d) << error;
    it = cache.emplace(name, d ? std::move(*d) : PartData{}).first;
  }
  return it->second;
}

bool Has(const std::vector<std::string>& keys, const std::string& key) {
  return std::find(keys.begin(), keys.end(), key) != keys.end();
}

// Recomputes keys and applied data the way the build grid does after loading a design.
void Settle(std::vector<PlacedPart*>& parts) {
  // Keys are computed against the whole list and the part's data is refreshed right after, so a
  // part sees the entries before it already updated in this pass. Entries after it are still in
  // their earlier state, which is why one pass may not be enough.
  for (int pass = 0; pass < 3; ++pass)
    for (PlacedPart* p : parts) {
      p->UpdateInteractionKeys(parts, Utility::Location::build);
      p->UpdateData();
    }
}

TEST(ShippedParts, EveryDefinitionPassesValidation) {
  auto problems = ValidateParts(engine::files::DataDir());
  // Each problem becomes a failure of its own, so one run shows the complete list.
  for (const auto& p : problems) ADD_FAILURE() << p;
  for (const char* name : {"Capsule", "Probe Core", "Fuel Tank 2x2", "Fuel Tank 4x4", "Fuel Tank 6x6", "Fuel Tank 8x8",
                           "Engine Spark", "Engine Kestrel", "Engine Titan", "Solid Booster", "Separator 2",
                           "Separator 4", "Separator 6", "Separator 8", "Fairing Wall", "Fairing Nose", "Nose Cone 2",
                           "Parachute", "Landing Leg", "Wheel", "Docking Port", "RCS Block", "Reaction Wheel",
                           "Beam 1x4"})
    EXPECT_TRUE(fs::exists(engine::files::DataDir() / "Parts" / (std::string(name) + ".json"))) << name;
}

TEST(ShippedParts, ValidationReportsBrokenDefinitions) {
  const apsis::testing::TempFolder folder;
  const fs::path& dir = folder.path();
  fs::create_directories(dir / "Templates" / "T");
  fs::create_directories(dir / "Textures");
  // The template has a single child at path [0], carrying a sprite whose texture is absent from
  // the empty Textures folder. Path [0] therefore resolves but has no SpriteMesh, while [3] and
  // [0,0] lead nowhere. The temporary stream closes at the end of the statement, so the file is
  // complete before validation reads it.
  std::ofstream(dir / "Templates" / "T" / "a.json")
      << R"({"name":"A","children":[{"name":"S","components":[{"type":"SpriteRenderer","fields":{"texture":"Nope"}}]}]})";
  PartData d;
  d.name = "Broken";
  d.sceneTemplate = "T/a";
  // One point cannot form a strip segment, and the surface size {1, 1} below runs diagonally, so
  // each triggers its own message.
  d.hitbox = {{{{0, 0, 1}}, false}};
  d.attachmentSurfaces = {{"", {1, 1}, {0, 0}, false}};
  d.switchData.outputs = {{"a?1", PartData::Switch::Output::Type::Active, {}, {3}, {}, 0, 0},
                          {"t", PartData::Switch::Output::Type::Surface, {}, {}, {}, 4, 0},
                          {"1", PartData::Switch::Output::Type::SetMesh, {}, {0}, {}, 0, 0}};
  d.skins.paths = {{{0, 0}}};
  auto problems = ValidatePartData(d, dir);
  std::string all;
  // Joining the messages lets the search below ignore their order and any additional problems.
  for (const auto& p : problems) all += p + "\n";
  for (const char* expected : {"fewer than two points", "not horizontal or vertical", "\"a?1\"", "path [3]",
                               "no attachment surface 4", "skin path [0,0]", "missing texture Nope",
                               "path [0] has no SpriteMesh"})
    EXPECT_NE(all.find(expected), std::string::npos) << expected << "\n" << all;
  // The path messages above need a template to resolve against, so the missing template is checked
  // in a second run.
  d.sceneTemplate = "T/none";
  problems = ValidatePartData(d, dir);
  EXPECT_TRUE(std::any_of(problems.begin(), problems.end(),
                          [](const std::string& p) { return p.find("T/none is missing") != std::string::npos; }));
}

TEST(ShippedParts, EngineTakesAnInterstageOfTheWidthBelow) {
  const PartData& engine = Shipped("Engine Kestrel");
  // The tank starts at y 0 and the engine stands at y 6, on the tank's top edge, so the engine's
  // bottom edge meets a surface 6 wide.
  PlacedPart tank({10, 0}, {}, 0, &Shipped("Fuel Tank 6x6"), {});
  PlacedPart e({10, 6}, {}, 0, &engine, {});
  std::vector<PlacedPart*> parts = {&tank, &e};
  Settle(parts);
  EXPECT_TRUE(Has(e.interactionKeys, "covered"));
  EXPECT_TRUE(Has(e.interactionKeys, "w6"));
  EXPECT_FLOAT_EQ(e.appliedData.surfaces[0].surfaceLenght(), 6);  // the bottom edge spans the cover
  // Evaluates the first switch output by hand against the settled keys; 1 means its condition
  // holds.
  float v = Parser::Process(engine.switchData.outputs[0].code, e.interactionKeys, {});
  EXPECT_EQ(v, 1);  // the interstage group is shown

  // The same definition without a neighbour gives 3 instead of 6, so the width belongs to the
  // placement's applied data and not to the shared definition.
  PlacedPart alone({10, 6}, {}, 0, &engine, {});
  std::vector<PlacedPart*> one = {&alone};
  Settle(one);
  EXPECT_FALSE(Has(alone.interactionKeys, "covered"));
  EXPECT_FLOAT_EQ(alone.appliedData.surfaces[0].surfaceLenght(), 3);  // the nozzle
}

TEST(ShippedParts, FairingPiecesFollowTheWidthTheyStandOn) {
  PlacedPart tank({10, 0}, {}, 0, &Shipped("Fuel Tank 6x6"), {});
  PlacedPart wall1({10, 6}, {}, 0, &Shipped("Fairing Wall"), {});
  PlacedPart wall2({10, 10}, {}, 0, &Shipped("Fairing Wall"), {});
  PlacedPart nose({10, 14}, {}, 0, &Shipped("Fairing Nose"), {});
  std::vector<PlacedPart*> parts = {&tank, &wall1, &wall2, &nose};
  Settle(parts);
  // The second wall stands on the first and not on the tank, so its width of 6 has to be handed on
  // through the first wall's top edge.
  for (PlacedPart* p : {&wall1, &wall2}) {
    EXPECT_FLOAT_EQ(p->appliedData.surfaces[1].surfaceLenght(), 6);  // top edge
    EXPECT_TRUE(Has(p->interactionKeys, "p6"));
    EXPECT_FALSE(Has(p->interactionKeys, "p8"));
  }
  EXPECT_FLOAT_EQ(nose.appliedData.surfaces[0].surfaceLenght(), 6);
  // Walls side by side with the grown walls do not fit any more: the footprint grew too.
  PlacedPart beside({14, 6}, {}, 0, &Shipped("Beam 1x4"), {});
  // This overload tests the first part at the given position instead of its own. A wall 6 wide
  // centred on x 10 reaches x 13, so a beam at 12.5 cuts into it and one at 13.5 does not.
  EXPECT_TRUE(PlacedPart::IsOverplaing(beside, {12.5f, 6}, wall1));
  EXPECT_FALSE(PlacedPart::IsOverplaing(beside, {13.5f, 6}, wall1));

  PlacedPart onNarrow({0, 2}, {}, 0, &Shipped("Fairing Wall"), {});
  PlacedPart small({0, 0}, {}, 0, &Shipped("Fuel Tank 2x2"), {});
  // The tank comes first in the list, so its surfaces are up to date when the wall looks at them.
  std::vector<PlacedPart*> narrow = {&small, &onNarrow};
  Settle(narrow);
  EXPECT_FLOAT_EQ(onNarrow.appliedData.surfaces[1].surfaceLenght(), 2);
}

TEST(ShippedParts, TanksStackAndSideParts) {
  PlacedPart lower({10, 0}, {}, 0, &Shipped("Fuel Tank 4x4"), {});
  PlacedPart upper({10, 4}, {}, 0, &Shipped("Fuel Tank 4x2"), {});
  // The tank is centred on x 10 and 4 wide, spanning 8 to 12, so the legs at 12 and 8 sit on its
  // sides; the left one is mirrored.
  PlacedPart leg({12, 0}, {}, 0, &Shipped("Landing Leg"), {});
  Orientation mirrored;
  mirrored.FlipX();
  PlacedPart legLeft({8, 0}, mirrored, 0, &Shipped("Landing Leg"), {});
  std::vector<PlacedPart*> parts = {&lower, &upper, &leg, &legLeft};
  Settle(parts);
  EXPECT_TRUE(Has(lower.interactionKeys, "top"));
  EXPECT_TRUE(Has(upper.interactionKeys, "bottom"));
  EXPECT_TRUE(Has(lower.interactionKeys, "right"));
  EXPECT_TRUE(Has(lower.interactionKeys, "left"));
  for (PlacedPart* a : parts)
    for (PlacedPart* b : parts)
      if (a != b) {
        // Pairs are tested in both orders, since the two arguments need not be treated alike.
        // Touching edges must not count as overlap, or no stacked part could be placed.
        EXPECT_FALSE(PlacedPart::IsOverplaing(*a, *b)) << a->partData->name << " / " << b->partData->name;
      }
}

}  // namespace
}  // namespace apsis

namespace apsis {
namespace {

TEST(PartValidation, PicksDefinitionFilesAndChecksThemBesideTheirFolder) {
  EXPECT_TRUE(IsPartDefinitionFile("data/Parts/Capsule.json"));
  // A folder named Parts is not enough: below Templates it holds scene templates, not definitions.
  EXPECT_FALSE(IsPartDefinitionFile("data/Templates/Parts/Capsule.json"));
  EXPECT_FALSE(IsPartDefinitionFile("data/Parts/readme.txt"));
  EXPECT_FALSE(IsPartDefinitionFile("data/Planets/Parts.json"));

  const apsis::testing::TempFolder folder;
  const fs::path& dir = folder.path();
  fs::create_directories(dir / "Parts");
  std::ofstream(dir / "Parts" / "Bad.json") << "{ not json";
  std::ofstream(dir / "Parts" / "Lonely.json") << R"({"sceneTemplate": "Parts/Lonely"})";
  auto problems = CheckPartFiles({dir / "Parts" / "Bad.json", dir / "Parts" / "Lonely.json"});
  // The unreadable file gives at least one problem and the bare definition at least two. ASSERT
  // stops the test here, because the next line indexes the list. Bad.json was passed first, so its
  // problem is expected first.
  ASSERT_GE(problems.size(), 3u);
  EXPECT_NE(problems[0].find("Bad"), std::string::npos);
  std::string all;
  for (const auto& p : problems) all += p + "\n";
  // Each line names the file, extension included.
  const std::string lonely = (dir / "Parts" / "Lonely.json").string();
  EXPECT_NE(all.find(lonely + ": has no hitbox strip"), std::string::npos) << all;
  EXPECT_NE(all.find(lonely + ": scene template Parts/Lonely is missing"), std::string::npos) << all;
}

}  // namespace
}  // namespace apsis

namespace apsis {
namespace {

// The generator writes drag faces by the authoring rule; a mismatch means a face points the wrong way.
TEST(ShippedParts, EdgeDragFacesFollowTheAuthoringRule) {
  for (const auto& file : engine::files::ListFiles(engine::files::DataDir() / "Parts")) {
    auto part = LoadPartData(file, nullptr);
    ASSERT_TRUE(part) << file;
    // Works on a copy, because TransferSurfaces rewrites the drag faces and the loaded ones are
    // still needed for comparison.
    PartData rebuilt = *part;
    rebuilt.TransferSurfaces();
    for (const auto& face : part->dragSurfaces) {
      // A negative id marks a face without a matching surface, so there is nothing to look up.
      if (face.surfaceId < 0) continue;
      const auto& want = rebuilt.dragSurfaces[face.surfaceId];
      // Confirms that the position in the rebuilt list equals the surface id, which the lookup
      // above relies on.
      ASSERT_EQ(want.surfaceId, face.surfaceId);
      EXPECT_NEAR(face.angleRad, want.angleRad, 1e-5) << part->name << " face " << face.surfaceId;
      EXPECT_NEAR(face.size, want.size, 1e-5) << part->name << " face " << face.surfaceId;
    }
    // The template's Part is the one source of mass and centre of mass.
    EXPECT_EQ(part->mass, 0) << part->name;
    EXPECT_GT(part->StoredMass(), 0) << part->name;
    // Searching backwards from position 0 can match at the very start alone, so this is a prefix
    // test.
    EXPECT_EQ(part->GetDescriptionRaw().rfind("质量: ", 0), 0u) << part->name;
  }
}

}  // namespace
}  // namespace apsis
