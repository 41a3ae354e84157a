/*
 * Checks the definition of a part: the geometry derived from it, its description text, and its
 * loading from JSON. Hitbox strips become vertices and triangle indices, and attachment edges are
 * turned into drag surfaces. Loading fills defaults for absent or mistyped fields, but gives no
 * result and a message when the text as a whole cannot be used.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/files.hpp"
#include "parts/part_data.hpp"
#include "parts/utility.hpp"
#include "support/temp_folder.hpp"

namespace apsis {
namespace {

void ExpectVertices(const std::vector<Vector2>& got, const std::vector<Vector2>& want) {
  // A failed size check leaves this helper at once, so the loop cannot index past the end of want.
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < got.size(); ++i) {
    EXPECT_NEAR(got[i].x, want[i].x, 1e-6) << i;
    EXPECT_NEAR(got[i].y, want[i].y, 1e-6) << i;
  }
}

TEST(PartDataHitbox, StripIsShrunkInwardsWhicheverWayItRuns) {
  // A point holds x, y and half the width. Sides and ends move inwards by 0.001: the left side
  // goes to -0.5 + 0.001 = -0.499, the lower end to y = 0.001.
  PartData::Hitbox up{{{0, 0, 0.5f}, {0, 2, 0.5f}}};
  ExpectVertices(up.GetVertices(), {{-0.499f, 0.001f}, {0.499f, 0.001f}, {-0.499f, 1.999f}, {0.499f, 1.999f}});
  // Each point adds a left and a right vertex, and each segment two triangles over its four
  // vertices.
  EXPECT_EQ(up.GetIndices(), (std::vector<int>{0, 1, 2, 1, 2, 3}));

  // Running downwards, the first end sits at the top and must move down to 1.999, so the shift
  // follows the line's direction.
  PartData::Hitbox down{{{0, 2, 0.5f}, {0, 0, 0.5f}}};
  ExpectVertices(down.GetVertices(), {{-0.499f, 1.999f}, {0.499f, 1.999f}, {-0.499f, 0.001f}, {0.499f, 0.001f}});

  // Middle points are not moved along the line; a flat first segment counts as upwards.
  PartData::Hitbox three{{{0, 0, 1}, {0, 0, 2}, {1, 3, 1}}};
  ExpectVertices(three.GetVertices(),
                 {{-0.999f, 0.001f}, {0.999f, 0.001f}, {-1.999f, 0}, {1.999f, 0}, {0.001f, 2.999f}, {1.999f, 2.999f}});
  EXPECT_EQ(three.GetIndices(), (std::vector<int>{0, 1, 2, 1, 2, 3, 2, 3, 4, 3, 4, 5}));

  // Fewer than two points make no segment and so no triangles.
  EXPECT_TRUE(PartData::Hitbox{}.GetIndices().empty());
  EXPECT_TRUE((PartData::Hitbox{{{0, 0, 1}}}.GetIndices().empty()));
}

TEST(PartDataSurface, LengthIgnoresDirection) {
  EXPECT_FLOAT_EQ((PartData::AttachmentSurface{"", {-2, 0}, {}, false}.surfaceLenght()), 2);
  EXPECT_FLOAT_EQ((PartData::AttachmentSurface{"", {0, 3}, {}, false}.surfaceLenght()), 3);
}

TEST(PartDataDescription, MassLineModuleLinesThenDescription) {
  // The shown mass is twice the stored one: 0.5 gives 1.
  std::string raw = BuildDescriptionRaw(0.5f, {}, "A&B");
  EXPECT_EQ(raw, "质量: 1吨/A&B");
  // A "/" breaks the line, while "&" stands for a literal "/" in the text.
  EXPECT_EQ(Utility::SplitLines(raw), "质量: 1吨\r\nA/B");
  // Counts the breaks, not the lines: two lines give 1.
  EXPECT_EQ(Utility::GetLinesCount(raw), 1);
  // The "/" before the description stays even when that is empty.
  EXPECT_EQ(BuildDescriptionRaw(0.65f, {"推力: 60", "x"}, ""), "质量: 1.3吨/推力: 60/x/");
}

TEST(PartDataDescription, ReadsMassFromTheSceneTemplate) {
  const apsis::testing::TempFolder folder;
  const auto& dir = folder.path();
  std::filesystem::create_directories(dir / "Templates" / "T");
  std::ofstream(dir / "Templates" / "T" / "tank.json")
      << R"({"name":"Tank","components":[{"type":"Part","fields":{"mass":1.25}}]})";
  // The data folder is shared by the whole process, so the old one is put back at the end. The
  // checks in between are EXPECT, which let the test run on to that point.
  auto old = engine::files::DataDir();
  engine::files::SetDataDir(dir);
  PartData d;
  d.sceneTemplate = "T/tank";
  d.description = "desc";
  EXPECT_EQ(d.GetDescriptionRaw(), "质量: 2.5吨/desc");
  d.sceneTemplate = "T/missing";
  d.mass = 0.3f;
  EXPECT_EQ(d.GetDescriptionRaw(), "质量: 0.6吨/desc");  // the definition's own mass
  engine::files::SetDataDir(old);
}

TEST(PartDataTransfer, SurfaceFacesPointOutwardsAndFreeFacesStay) {
  PartData d;
  // Seen from this pivot the bottom edge runs counter-clockwise and the top edge clockwise, so
  // only the bottom angle gains half a turn.
  d.centerOfRotation = {0, 1};
  d.attachmentSurfaces = {{"", {2, 0}, {-1, 0}, true},   // bottom edge, left to right
                          {"", {2, 0}, {-1, 2}, true}};  // top edge, left to right
  // The stale angle and size of 9 on surface 0 must be replaced, whereas the free face with id -1
  // has no edge to be computed from and is carried over.
  d.dragSurfaces = {{0, false, 9, 9}, {-1, true, 0, 1.5f}};
  d.TransferSurfaces();
  // Two faces from the edges come first, then the free one.
  ASSERT_EQ(d.dragSurfaces.size(), 3u);
  EXPECT_EQ(d.dragSurfaces[0].surfaceId, 0);
  EXPECT_NEAR(d.dragSurfaces[0].angleRad, 3.1415927f, 1e-6);  // the edge runs the other way round the pivot
  EXPECT_FLOAT_EQ(d.dragSurfaces[0].size, 2);
  EXPECT_NEAR(d.dragSurfaces[1].angleRad, 0, 1e-6);  // c < 0: angle kept
  EXPECT_EQ(d.dragSurfaces[2].surfaceId, -1);
  EXPECT_TRUE(d.dragSurfaces[2].point);
  // The angle is shown just for a free face that is not a point.
  EXPECT_TRUE((PartData::DragSurface{-1, false, 0, 1}.ShowAngleDeg()));
  EXPECT_FALSE((PartData::DragSurface{-1, true, 0, 1}.ShowAngleDeg()));
  EXPECT_FALSE((PartData::DragSurface{0, false, 0, 1}.ShowAngleDeg()));
}

TEST(PartDataLoad, ReadsEveryFieldWithDefaultsAndNames) {
  std::string error;
  auto d = ParsePartData(R"({
    "displayName": "Tank", "sceneTemplate": "Parts/Tank",
    "hitbox": [{"hitboxPoints": [{"x":0,"y":0,"z":1},{"x":0,"y":2,"z":1}], "hitboxOnly": true}],
    "attachmentSurfaces": [{"switchName":"bottom","size":{"x":2,"y":0},"start":{"x":-1,"y":0},"fuelFlow":true}],
    "switchPoints": [{"switchName":"s","position":{"x":0,"y":2},"type":"2 wide","trigger":true}],
    "dragSurfaces": [{"surfaceId":0,"angleRad":3.14,"size":2}],
    "switchData": {"variables":[{"switchName":"w","code":"top?1:0"}],
                   "outputs":[{"type":"Surface","setType":2,"index":0,"code":"w"},{"path":[0,1]}]},
    "skins": {"skins":[{"name":"White","texture":{"texture":"Parts/tanks","rect":{"x":0,"y":0,"w":8,"h":8}}}, null],
              "paths":[{"path":[0]}]},
    "centerOfRotation": {"x":0,"y":1}, "depth": 2, "oldName": ["Old Tank", 3],
    "breakVelocity": "fast"
  })", "Fuel Tank", &error);
  ASSERT_TRUE(d) << error;
  EXPECT_EQ(d->name, "Fuel Tank");
  EXPECT_EQ(d->displayName, "Tank");
  EXPECT_EQ(d->breakVelocity, 5);  // mistyped keeps default
  ASSERT_EQ(d->hitbox.size(), 1u);
  EXPECT_TRUE(d->hitbox[0].hitboxOnly);
  EXPECT_EQ(d->hitbox[0].hitboxPoints[1], (Vector3{0, 2, 1}));
  EXPECT_EQ(d->attachmentSurfaces[0].switchName, "bottom");
  EXPECT_EQ(d->attachmentSurfaces[0].start, (Vector2{-1, 0}));
  EXPECT_TRUE(d->switchPoints[0].trigger);
  EXPECT_FALSE(d->switchPoints[0].magnet);
  EXPECT_EQ(d->dragSurfaces[0].surfaceId, 0);
  EXPECT_FALSE(d->dragSurfaces[0].point);
  ASSERT_EQ(d->switchData.outputs.size(), 2u);
  EXPECT_EQ(d->switchData.outputs[0].type, PartData::Switch::Output::Type::Surface);
  EXPECT_EQ(d->switchData.outputs[0].setType, PartData::Switch::Output::MeshSetType::PosY);
  // An output without code gets "t", and without a type it becomes Active.
  EXPECT_EQ(d->switchData.outputs[1].code, "t");
  EXPECT_EQ(d->switchData.outputs[1].type, PartData::Switch::Output::Type::Active);
  EXPECT_EQ(d->switchData.outputs[1].path, (std::vector<int>{0, 1}));
  ASSERT_EQ(d->skins.skins.size(), 2u);
  EXPECT_EQ(d->skins.skins[0]->texture.w, 8);
  // A null skin keeps its slot, so the skins after it keep their indices.
  EXPECT_FALSE(d->skins.skins[1].has_value());
  EXPECT_EQ(d->pickGridScale, 1);
  EXPECT_EQ(d->pickOffset, (Vector2{0, 1}));
  // The number in the list is skipped, not turned into text.
  EXPECT_EQ(d->oldName, (std::vector<std::string>{"Old Tank"}));
  EXPECT_EQ(d->switchData.parent, &*d);
  // switchData and skins point back to the PartData that holds them. A copy must point to itself,
  // or it would depend on the lifetime of its source.
  PartData copy = *d;
  EXPECT_EQ(copy.switchData.parent, &copy);
  EXPECT_EQ(copy.skins.parent, &copy);
}

TEST(PartDataLoad, RejectsBadTextWithAMessage) {
  // The last two texts are valid JSON but not objects, so they are rejected as well.
  for (const char* text : {"", "{", "[1,2]", "\"x\""}) {
    std::string error;
    EXPECT_FALSE(ParsePartData(text, "Bad", &error)) << text;
    EXPECT_NE(error.find("Bad"), std::string::npos) << text;
  }
  std::string error;
  EXPECT_FALSE(LoadPartData("/nonexistent/None.json", &error));
  EXPECT_FALSE(error.empty());
}

}  // namespace
}  // namespace apsis
