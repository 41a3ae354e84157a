/*
 * Checks how a spine of points with widths and texture positions becomes a textured strip, from
 * vertex data up to rendered pixels. The geometry tests make a description with Strip, turn it
 * into a mesh with Built and read texture coordinates back through Sampled, which undoes the
 * weighting. Further tests cover switch outputs that change a mesh relative to an untouched
 * original. The last test draws a tapering strip in a hidden window and measures where its colours
 * meet.
 */
#include "parts/sprite_mesh.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "app/component_types.hpp"
#include "engine/engine.hpp"
#include "engine/log.hpp"
#include "engine/node.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/image.hpp"
#include "engine/render/material.hpp"
#include "engine/render/mesh.hpp"
#include "engine/render/mesh_renderer.hpp"
#include "engine/render/render_system.hpp"
#include "engine/render/texture.hpp"
#include "engine/render/window.hpp"
#include "parts/orientation.hpp"
#include "support/gl_window.hpp"

namespace apsis {
namespace {

using Point = SpriteMeshData::Point;
using Mode = SpriteMeshData::DrawMode;

// A 100 x 200 pixel sprite at (0, 0) of a 100 x 200 texture, so texture coordinates equal fractions.
SpriteMeshData Strip(std::vector<Point> points, Mode mode = Mode::Default) {
  SpriteMeshData m;
  m.sprite = {"T", 0, 0, 100, 200};
  m.drawMode = mode;
  m.points = std::move(points);
  return m;
}

// Both sizes passed equal the sprite's 100 x 200, so coordinates in both texture sets come out as
// plain fractions.
engine::Mesh Built(const SpriteMeshData& m) {
  engine::Mesh mesh;
  m.BuildMesh(mesh, {100, 200}, {100, 200});
  return mesh;
}

// The texture coordinate a vertex samples: (u, v) / (q + 1).
Vector2 Sampled(engine::Vec3 uv) { return {uv.x / (uv.z + 1), uv.y / (uv.z + 1)}; }

// The texture weight z is checked as well, because sampling divides by z + 1; a zero-width tip
// could otherwise spoil it unnoticed.
bool AllFinite(const engine::Mesh& mesh) {
  for (const auto& v : mesh.vertices)
    if (!std::isfinite(v.x) || !std::isfinite(v.y)) return false;
  for (const auto* set : {&mesh.uv0, &mesh.uv1})
    for (const auto& v : *set)
      if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z)) return false;
  return true;
}

TEST(SpriteMeshTest, ATwoPointSpineIsOneRectangleWithThePlainMapping) {
  // Each point holds a position, a half width and a texture position: width 1 spans x -1 to 1.
  // Vertices run left then right, bottom edge before top edge, and the two triangles share the
  // diagonal from vertex 1 to vertex 2.
  const engine::Mesh mesh = Built(Strip({{{0, 0}, 1, 0}, {{0, 2}, 1, 1}}));
  ASSERT_EQ(mesh.vertices.size(), 4u);
  EXPECT_EQ(mesh.triangles, (std::vector<int32_t>{0, 2, 1, 1, 2, 3}));
  const Vector2 corners[4] = {{-1, 0}, {1, 0}, {-1, 2}, {1, 2}};
  const Vector2 uvs[4] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(mesh.vertices[i].xy(), corners[i]);
    // The stored z is q - 1, and u and v are stored multiplied by q: the corner (1, 1) is kept as
    // (2, 2, 1) and samples as 2 / 2 = 1.
    EXPECT_FLOAT_EQ(mesh.uv0[i].z, 1) << "q = 2";
    EXPECT_NEAR(Sampled(mesh.uv0[i]).x, uvs[i].x, 1e-6);
    EXPECT_NEAR(Sampled(mesh.uv0[i]).y, uvs[i].y, 1e-6);
  }
}

TEST(SpriteMeshTest, ATaperingPieceGetsDifferentWeightsThatStillSampleItsCorners) {
  const engine::Mesh mesh = Built(Strip({{{0, 0}, 1, 0}, {{0, 2}, 0.5f, 1}}));
  ASSERT_EQ(mesh.vertices.size(), 4u);
  // With half widths 1 and 0.5 the diagonals cross two thirds of the way up, so the wide and
  // narrow edges need different weights. Dividing by them must still give the plain corner
  // fractions.
  EXPECT_NE(mesh.uv0[0].z, mesh.uv0[2].z);
  const Vector2 uvs[4] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_NEAR(Sampled(mesh.uv0[i]).x, uvs[i].x, 1e-5);
    EXPECT_NEAR(Sampled(mesh.uv0[i]).y, uvs[i].y, 1e-5);
  }
}

TEST(SpriteMeshTest, CutoutsKeepOneSideOfTheStrip) {
  struct Case {
    float cutout, left, right;
  };
  // A positive cutout moves the left edge and a negative one the right: 0.5 gives -1 + 2 * 0.5 = 0
  // on the left. A value of 2 would pass the far edge, so it is held at 1 and leaves a strip of no
  // width.
  for (const Case& c : {Case{0.5f, 0, 1}, Case{-0.5f, -1, 0}, Case{0, -1, 1}, Case{2, 1, 1}}) {
    SpriteMeshData m = Strip({{{0, 0}, 1, 0}, {{0, 2}, 1, 1}});
    m.cutout = c.cutout;
    const engine::Mesh mesh = Built(m);
    EXPECT_FLOAT_EQ(mesh.vertices[0].x, c.left) << c.cutout;
    EXPECT_FLOAT_EQ(mesh.vertices[1].x, c.right) << c.cutout;
  }
}

TEST(SpriteMeshTest, RepeatTilesTheMiddleUpToTwentyTiles) {
  // Borders of 20 px each on a 200 px sprite: c = d = 0.1, a middle of 0.8 texture lengths.
  auto pieces = [](float middleTiles) {
    // The end coordinate covers both borders, 0.1 each, plus the middle: 5.5 tiles give 0.2 + 0.8
    // * 5.5 = 4.6.
    SpriteMeshData m = Strip({{{0, 0}, 1, 0}, {{0, 10}, 1, 0.2f + 0.8f * middleTiles}}, Mode::Repeat);
    m.sprite.borderBottom = m.sprite.borderTop = 20;
    // Every piece brings its own start and end point, so half the point count is the number of
    // pieces.
    return m.GetMeshPoints().size() / 2;
  };
  EXPECT_EQ(pieces(5.5f), 2u + 6u);  // two borders and six tiles, the last a half
  EXPECT_EQ(pieces(30), 2u + 20u);

  SpriteMeshData stretched = Strip({{{0, 0}, 1, 0}, {{0, 10}, 1, 3}}, Mode::Stretch);
  stretched.sprite.borderBottom = stretched.sprite.borderTop = 20;
  EXPECT_EQ(stretched.GetMeshPoints().size(), 6u);  // border, one stretched middle, border
}

TEST(SpriteMeshTest, TheShadeIsMirroredWithThePartButTheMainTextureIsNot) {
  SpriteMeshData m = Strip({{{0, 0}, 1, 0}, {{0, 2}, 1, 1}});
  m.flipX = true;
  const engine::Mesh mesh = Built(m);
  // Vertex 0 is the left edge: the main texture still starts there at 0, while the shade reads its
  // opposite side, 1.
  EXPECT_NEAR(Sampled(mesh.uv0[0]).x, 0, 1e-6);
  EXPECT_NEAR(Sampled(mesh.uv1[0]).x, 1, 1e-6);
  struct Case {
    Orientation o;
    bool flip;
  };
  // In these cases the result follows the sign of x alone; neither a flipped y nor a turn of -90
  // changes it.
  for (const Case& c : {Case{{1, 1, 0}, false}, Case{{-1, 1, 0}, true}, Case{{1, -1, 0}, false}, Case{{-1, -1, 0}, true},
                        Case{{1, 1, -90}, false}, Case{{-1, 1, -90}, true}})
    EXPECT_EQ(SpriteMeshData::FlipXFor(c.o), c.flip) << c.o.x << " " << c.o.y;
}

TEST(SpriteMeshTest, DegenerateShapesGiveFiniteMeshesAndAValidOutline) {
  std::vector<std::string> log;
  engine::SetLogSink([&](engine::LogLevel, const std::string& line) { log.push_back(line); });
  // A nose cone: the tip has width 0, so the piece's diagonals meet at the tip.
  SpriteMeshData cone = Strip({{{0, 0}, 1, 0}, {{0, 1}, 0.6f, 0.5f}, {{0, 2}, 0, 1}});
  EXPECT_TRUE(AllFinite(Built(cone)));
  const std::vector<Vector2> outline = cone.ColliderOutline();
  // Three spine points give two sides each, six in all; both tip points coincide because the width
  // there is 0, which leaves five.
  EXPECT_EQ(outline.size(), 5u);  // the repeated tip point is dropped
  // The modulo also compares the last point with the first, so the closed outline has no
  // zero-length edge anywhere.
  for (size_t i = 0; i < outline.size(); ++i) EXPECT_FALSE(outline[i] == outline[(i + 1) % outline.size()]);

  SpriteMeshData flat = Strip({{{0, 0}, 1, 0}, {{0, 2}, 1, 1}}, Mode::Stretch);
  // A border's share is its pixels divided by the sprite height, which has no finite value at
  // height 0.
  flat.sprite.h = 0;  // no height: no borders
  flat.sprite.borderBottom = 10;
  EXPECT_TRUE(AllFinite(Built(flat)));

  SpriteMeshData line = Strip({{{0, 0}, 0, 0}, {{0, 2}, 0, 1}});
  EXPECT_TRUE(line.ColliderOutline().empty());  // a line has no area
  EXPECT_TRUE(AllFinite(Built(line)));

  SpriteMeshData mesh = Strip({{{0, 0}, 1, 0}, {{0, 2}, 1, 1}});
  const SpriteMeshData original = mesh;
  // Drops messages from the shapes above, so the count below belongs to the bad index alone.
  log.clear();
  // Index 7 lies beyond the two points; the call must report it once and not touch memory past the
  // list.
  SetTypeUtility::Exec(PartData::Switch::Output::MeshSetType::Width, mesh, original, 7, 0.5f);
  EXPECT_EQ(log.size(), 1u);
  engine::SetLogSink(nullptr);
}

// Counts the rebuilds a change asks for.
struct CountingMesh : SpriteMeshData {
  int generated = 0;
  // Replaces the real rebuild, so the mesh can be changed without any scene or texture behind it.
  void Generate() override { ++generated; }
};

TEST(SpriteMeshTest, SetMeshOffsetsTheTemplatesNumberAndNeverAddsUp) {
  const SpriteMeshData original = Strip({{{0, 0}, 1, 0}, {{0, 2}, 1, 1}});
  CountingMesh mesh;
  // Assigning through the base copies the mesh description alone; the counter stays at 0 and
  // Generate still reaches the override.
  static_cast<SpriteMeshData&>(mesh) = original;
  using Kind = PartData::Switch::Output::MeshSetType;
  // The offset is added to the original's width and not to the current one, so three calls give 1
  // + 0.5 = 1.5 and not 2.5.
  for (int i = 0; i < 3; ++i) SetTypeUtility::Exec(Kind::Width, mesh, original, 1, 0.5f);
  EXPECT_FLOAT_EQ(mesh.points[1].width, 1.5f);
  EXPECT_EQ(mesh.generated, 1);  // the same result again rebuilds nothing
  SetTypeUtility::Exec(Kind::PosY, mesh, original, 1, -0.5f);
  EXPECT_FLOAT_EQ(mesh.points[1].position.y, 1.5f);
  SetTypeUtility::Exec(Kind::UVy, mesh, original, 0, 0.25f);
  EXPECT_FLOAT_EQ(mesh.points[0].uv, 0.25f);
}

// A trapezoid drawn with a texture whose left half is red and right half blue: with perspective-
// correct coordinates the colour boundary runs straight up the middle, at every height.
TEST(SpriteMeshRender, ATaperingStripIsNotBentAlongItsDiagonal) {
  auto window = testing::OpenHiddenGlWindow();
  if (!window) GTEST_SKIP() << "no OpenGL context can be created here";
  app::RegisterComponentTypes();
  engine::Engine eng;
  // The render system receives a raw pointer to the window. The window is declared before the
  // engine, so it is destroyed after it.
  auto& system = eng.AddSystem<engine::RenderSystem>(window.get());

  engine::Image stripes{64, 64, 4, {}};
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) {
      const bool left = x < 32;
      // Four bytes per pixel, red, green, blue and alpha. Rows are identical, so their vertical
      // order does not affect the result.
      stripes.pixels.insert(stripes.pixels.end(), {uint8_t(left ? 255 : 0), 0, uint8_t(left ? 0 : 255), 255});
    }
  SpriteMeshData strip = Strip({{{0, -2}, 2, 0}, {{0, 2}, 0.4f, 1}});
  strip.sprite = {"Stripes", 0, 0, 64, 64};
  auto mesh = std::make_shared<engine::Mesh>();
  strip.BuildMesh(*mesh, {64, 64}, {64, 64});
  engine::Node* node = engine::Node::Create("Strip");
  auto* renderer = node->AddComponent<engine::MeshRenderer>();
  renderer->mesh = mesh;
  renderer->texture = engine::Texture::FromImage(stripes, "Stripes");
  // A plain white shade adds no colour boundary of its own to the one being measured.
  renderer->shade = engine::Texture::White();
  renderer->material = engine::Material::Shared("part");

  engine::Node* cam = engine::Node::Create("Camera");
  cam->SetLocalPosition({0, 0, -10});
  auto* camera = cam->AddComponent<engine::Camera>();
  camera->orthographic = true;
  camera->orthographicSize = 2.5f;
  camera->backgroundColor = {0, 0, 0, 1};
  camera->isMain = true;

  const int w = 200, h = 200;
  const engine::Image image = system.Capture(eng, w, h);
  const char* dir = std::getenv("APSIS_BUILD_DIR");
  auto out = std::filesystem::path(dir ? dir : APSIS_BINARY_DIR) / "render_tests";
  std::filesystem::create_directories(out);
  // Written before the checks, so the picture is there to look at when a row fails.
  engine::WritePng(out / "render_sprite_mesh_taper.png", image);

  // Rows across the strip's height: the red-to-blue change lies within two pixels of the centre.
  for (int y = 30; y <= 170; y += 20) {
    // A row without any red-to-blue change keeps -1, which is far from the centre at 100 and fails
    // the check.
    int boundary = -1;
    for (int x = 1; x < w; ++x) {
      const uint8_t* a = image.At(x - 1, y);
      const uint8_t* b = image.At(x, y);
      // Compares the channels instead of exact colours, so blended pixels at the boundary are
      // tolerated. Black background has equal channels and never counts as red or blue.
      if (a[0] > a[2] && b[2] > b[0]) boundary = x;
    }
    EXPECT_NEAR(boundary, w / 2, 2) << "row " << y;
  }
}

}  // namespace
}  // namespace apsis
