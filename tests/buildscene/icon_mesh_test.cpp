// Icons copy a template's sprite meshes, and SetMesh switch outputs reshape them as offsets from
// the template.
#include <gtest/gtest.h>

#include "buildscene/part_grid.hpp"
#include "buildscene/part_icon.hpp"
#include "engine/node.hpp"
#include "grid_fixture.hpp"
#include "parts/sprite_mesh.hpp"
#include "planets/asset_loader.hpp"
#include "app/component_types.hpp"

namespace apsis {
namespace {

// Builds icons through PartGrid::LoadIcon, applies switch keys to them and reads back the point
// widths of their SpriteMesh. The first test uses a hand-made output on a fixture template, the
// second the shipped engine data with its real switches. Both apply different key sets to the same
// icon, so a width left over from an earlier set would show.
TEST(IconMesh, SetMeshOutputsWidenTheCopiedStripFromTheTemplate) {
  test::FixtureData data;
  engine::Engine eng;
  PartData d = test::Block("Fairing", 2, 4);
  d.sceneTemplate = "Fairing";
  PartData::Switch::Output widen;
  // Evaluates to 0.5 with the key wide and to 0 without it; the result is added to the template
  // width of point 1.
  widen.code = "wide?0.5:0";
  widen.type = PartData::Switch::Output::Type::SetMesh;
  widen.setType = PartData::Switch::Output::MeshSetType::Width;
  widen.path = {0};
  widen.index = 1;
  d.switchData.outputs = {widen};

  engine::Node* icon = PartGrid::LoadIcon(d, Orientation{-1, 1, 0}, 0, {0, 0, 0}, {1, 1, 1}, nullptr, 50, Color{}, true);
  ASSERT_NE(icon, nullptr);
  auto* mesh = icon->child(0)->GetComponent<SpriteMesh>();
  ASSERT_NE(mesh, nullptr);
  EXPECT_EQ(mesh->points.size(), 2u);
  EXPECT_EQ(mesh->SortingOrder, 53);
  EXPECT_TRUE(mesh->flipX);  // mirrored left-right

  // The second pass must leave the width at 1 + 0.5 = 1.5; adding to the current width instead
  // would reach 2.
  for (int i = 0; i < 2; ++i) Utility::ApplySwitchesToIcon(icon, d, {"wide"});
  EXPECT_FLOAT_EQ(mesh->points[1].width, 1.5f);
  EXPECT_FLOAT_EQ(mesh->points[0].width, 1);
  Utility::ApplySwitchesToIcon(icon, d, {});
  EXPECT_FLOAT_EQ(mesh->points[1].width, 1);
}

}  // namespace
}  // namespace apsis

namespace apsis {
namespace {

// The shipped engines' interstage is one strip that the switches widen to the part below.
TEST(IconMesh, AnEngineOnAWiderTankWidensItsInterstage) {
  // There is no FixtureData here: this test needs the shipped data folder, so it registers the
  // component types itself.
  app::RegisterComponentTypes();
  engine::Engine eng;
  AssetLoader::Initialize(false);
  const PartData& kestrel = *CasterUtility::PartData("Engine Kestrel");
  engine::Node* icon = PartGrid::LoadIcon(kestrel, Orientation{}, 0, {0, 0, 0}, {1, 1, 1}, nullptr, 0, Color{}, true);
  ASSERT_NE(icon, nullptr);
  engine::Node* interstage = icon->child(1);
  auto* cover = interstage->child(0)->GetComponent<SpriteMesh>();
  ASSERT_NE(cover, nullptr);
  Utility::ApplySwitchesToIcon(icon, kestrel, {"covered", "w8"});
  EXPECT_TRUE(interstage->activeSelf());
  EXPECT_FLOAT_EQ(cover->points[0].width, 4);
  EXPECT_FLOAT_EQ(cover->points[1].width, 4);
  // The width is half the number in the key: 4 for w8, 3 for w6.
  Utility::ApplySwitchesToIcon(icon, kestrel, {"covered", "w6"});
  EXPECT_FLOAT_EQ(cover->points[1].width, 3);
  Utility::ApplySwitchesToIcon(icon, kestrel, {});
  EXPECT_FALSE(interstage->activeSelf());
  EXPECT_FLOAT_EQ(cover->points[1].width, 2);  // the mount's own width
}

}  // namespace
}  // namespace apsis
