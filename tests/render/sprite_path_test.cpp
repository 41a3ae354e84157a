// Sprite renderers take a lean drawing path (their own geometry code and shader); it must draw
// exactly what the general sprite geometry through the default material draws, also when the
// frame goes to the GPU in pieces.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "engine/engine.hpp"
#include "engine/node.hpp"
#include "engine/render/sprite_geometry.hpp"
#include "engine/render/sprite_renderer.hpp"
#include "engine/render/texture.hpp"
#include "render_fixture.hpp"

namespace apsis::engine::testing {
namespace {

// 64x64: colour ramps with a transparent grid, so filtering, alpha and texture placement all show.
std::shared_ptr<Texture> Ramps() {
  Image image{64, 64, 4, {}};
  image.pixels.resize(64 * 64 * 4);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) {
      // Rows are stored one after another with four bytes per pixel, so pixel (x, y) starts at
      // byte (y * 64 + x) * 4.
      uint8_t* p = &image.pixels[(y * 64 + x) * 4];
      // The ramp ends at 63 * 4 = 252, so it fits a byte without wrapping.
      p[0] = static_cast<uint8_t>(x * 4);
      p[1] = static_cast<uint8_t>(y * 4);
      p[2] = static_cast<uint8_t>((x / 8 + y / 8) % 2 ? 255 : 40);
      // Clear lines two pixels wide repeat every 16 pixels. Between them every third diagonal is
      // half clear: at (5, 4) the sum 9 divides by 3 and gives 128, at (5, 5) the sum 10 gives
      // 255.
      p[3] = static_cast<uint8_t>((x % 16 < 2 || y % 16 < 2) ? 0 : ((x + y) % 3 ? 255 : 128));
    }
  return Texture::FromImage(std::move(image), "ramps");
}

// One sprite setup, copied field by field into both the renderer and the general shape. A field
// added here has to reach both, or the two pictures stop describing the same sprite.
struct Case {
  const char* name;
  Vec3 position;
  float degrees;
  Vec3 scale;
  Rect rect;
  Vec2 size;
  Vec2 pivot;
  Color color;
  bool flipX, flipY;
  SpriteDrawMode mode;
  Vec4 border;
};

// Each case is drawn twice from the same values and the same world matrix: by the renderer's own
// Draw into one list, by BuildSprite into the other. Both lists are then rendered over the same
// clear colour and compared pixel by pixel.
TEST_F(RenderTest, SpriteRenderersDrawWhatTheGeneralSpritePathDraws) {
  Engine engine;
  auto texture = Ramps();
  const std::vector<Case> cases = {
      {"rotated region", {-3, 3, 0}, 33, {1, 1, 1}, {16, 16, 32, 32}, {2.4f, 2.4f}, {0.5f, 0.5f}, {}, false, false,
       SpriteDrawMode::Simple, {}},
      {"tinted half clear", {0, 3, 0}, -71, {1, 1, 1}, {}, {3, 2}, {0.5f, 0.5f}, {1, 0.5f, 0.25f, 0.6f}, false,
       false, SpriteDrawMode::Simple, {}},
      {"flipped off-centre pivot", {3, 3, 0}, 200, {1, 1, 1}, {0, 0, 48, 24}, {2.5f, 1.5f}, {0, 1}, {}, true, true,
       SpriteDrawMode::Simple, {}},
      {"scaled and sheared by its node", {-3, 0, 0}, 12, {1.7f, 0.6f, 1}, {}, {2, 2}, {0.25f, 0.5f},
       {0.3f, 1, 0.8f, 1}, false, false, SpriteDrawMode::Simple, {}},
      {"negative size", {0, 0, 0}, 95, {1, 1, 1}, {8, 8, 40, 40}, {-2, 2.5f}, {0.5f, 0.5f}, {}, false, false,
       SpriteDrawMode::Simple, {}},
      {"sliced", {3, 0, 0}, 20, {1, 1, 1}, {}, {3, 2}, {0.5f, 0.5f}, {}, false, false, SpriteDrawMode::Sliced,
       {10, 12, 14, 8}},
      {"tiled", {-2, -3, 0}, -15, {1, 1, 1}, {}, {3.5f, 2}, {0.5f, 0.5f}, {0.9f, 0.9f, 1, 0.8f}, true, false,
       SpriteDrawMode::Tiled, {6, 6, 6, 6}},
      {"sub-pixel and tiny", {2.5f, -3, 0}, 45, {1, 1, 1}, {0, 0, 4, 4}, {0.07f, 0.12f}, {0.5f, 0.5f}, {}, false,
       false, SpriteDrawMode::Simple, {}},
  };
  // Overlapping and stacked in one list, as a frame draws them.
  DrawList lean, general;
  for (const Case& c : cases) {
    Node* parent = Node::Create(std::string(c.name) + " parent");
    // The scale sits on the parent and the rotation on the child, so an uneven scale such as 1.7
    // by 0.6 acts after the 12 degree turn and shears the sprite. On one node it would only
    // stretch it along its own sides.
    parent->SetLocalScale(c.scale);
    Node* node = Node::Create(c.name, parent);
    node->SetLocalPose(c.position, c.degrees);
    auto* s = node->AddComponent<SpriteRenderer>();
    s->SetTexture(texture);
    s->rect = c.rect;
    s->size = c.size;
    s->pivot = c.pivot;
    s->color = c.color;
    s->flipX = c.flipX;
    s->flipY = c.flipY;
    s->drawMode = c.mode;
    s->border = c.border;
    s->pixelsPerUnit = 20;
    const Mat4 toWorld = Mat4::FromAffine(node->worldMatrix());
    s->Draw(lean, toWorld);

    SpriteShape shape;
    // The shape knows the texture only by its size, which must match the 64x64 picture from Ramps;
    // the texture itself goes into the draw state below.
    shape.textureWidth = shape.textureHeight = 64;
    shape.rect = c.rect;
    shape.size = c.size;
    shape.pivot = c.pivot;
    shape.color = c.color;
    shape.flipX = c.flipX;
    shape.flipY = c.flipY;
    shape.drawMode = c.mode;
    shape.border = c.border;
    shape.pixelsPerUnit = 20;
    DrawState state;
    state.texture = texture.get();
    state.depth = toWorld.At(2, 3);
    general.Begin(state);
    BuildSprite(general, shape, toWorld);
  }
  // Rendering nothing over the same clear colour gives the bare background, needed later to count
  // the pixels that sprites really cover.
  DrawList empty;
  const Image blank = Render(empty, {0.1f, 0.2f, 0.3f, 1});
  const Image a = Render(lean, {0.1f, 0.2f, 0.3f, 1});
  const Image b = Render(general, {0.1f, 0.2f, 0.3f, 1});
  Save(a, "sprite_path_lean");
  Save(b, "sprite_path_general");
  // The loop below indexes both pictures by the size of the first, so a mismatch has to stop the
  // test here.
  ASSERT_EQ(a.pixels.size(), b.pixels.size());
  int differing = 0, drawn = 0;
  // Pixels are three bytes here, so i is the first channel of each. The largest channel difference
  // decides: 100 against 101 passes as rounding, 100 against 102 counts as differing.
  for (size_t i = 0; i < a.pixels.size(); i += 3) {
    int worst = 0;
    for (int k = 0; k < 3; ++k) worst = std::max(worst, std::abs(a.pixels[i + k] - b.pixels[i + k]));
    if (worst > 1) ++differing;
    if (b.pixels[i] != blank.pixels[i] || b.pixels[i + 1] != blank.pixels[i + 1] ||
        b.pixels[i + 2] != blank.pixels[i + 2])
      ++drawn;
  }
  EXPECT_EQ(differing, 0) << "pixels differing by more than rounding";
  // Two empty pictures would also agree, so more than 8000 pixels must differ from the background.
  EXPECT_GT(drawn, 200 * 200 / 5) << "the scene should cover a good part of the picture";

  // Handed to the GPU in flushed pieces of three quads, the picture is the same to the bit.
  Render(lean, {0.1f, 0.2f, 0.3f, 1});
  // The count belongs to the latest Render, so it is read before the next one replaces it.
  const uint32_t drawsWhole = renderer->lastDrawCalls();
  // A quad is two triangles, or 6 indices, so 18 indices make three quads.
  renderer->chunkIndices = 18;
  const Image pieces = Render(lean, {0.1f, 0.2f, 0.3f, 1});
  const uint32_t drawsInPieces = renderer->lastDrawCalls();
  renderer->chunkIndices = 0;
  // More draw calls show that the frame really was split; without that the equality below would
  // prove nothing.
  EXPECT_GT(drawsInPieces, drawsWhole);
  EXPECT_TRUE(pieces.pixels == a.pixels);
}

}  // namespace
}  // namespace apsis::engine::testing
