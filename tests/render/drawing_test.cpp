// Known scenes drawn offscreen and checked at known pixels; the pictures are kept in
// build/render_tests/.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/files.hpp"
#include "engine/log.hpp"
#include "engine/render/font.hpp"
#include "engine/render/line_geometry.hpp"
#include "engine/render/material.hpp"
#include "engine/render/sorting_layers.hpp"
#include "engine/render/sprite_geometry.hpp"
#include "engine/render/text_geometry.hpp"
#include "engine/render/texture.hpp"
#include "render_fixture.hpp"

namespace apsis::engine::testing {
namespace {

// 2x2 texture, bottom row red, green; top row blue, white.
std::shared_ptr<Texture> Quadrants() {
  Image image{2, 2, 4, {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255}};
  auto t = Texture::FromImage(std::move(image), "quadrants");
  t->SetFilter(TextureFilter::Point);
  return t;
}

// World point to pixel of the 200x200 test target.
int Px(float world) { return static_cast<int>(std::lround(100 + world * 20)); }

TEST_F(RenderTest, SpriteShowsItsTextureRegionTintedAndFlipped) {
  auto texture = Quadrants();
  DrawList list;
  SpriteShape whole;
  whole.textureWidth = whole.textureHeight = 2;
  whole.size = {4, 4};
  DrawState state;
  state.texture = texture.get();
  list.Begin(state);
  BuildSprite(list, whole, Mat4::Trs({-2.5f, 0, 0}, 0, {1, 1, 1}));
  // Right: only the top-right texel (white), tinted yellow, mirrored sprite of the bottom row.
  SpriteShape region = whole;
  region.rect = {1, 1, 1, 1};
  region.size = {2, 2};
  region.color = {1, 1, 0, 1};
  BuildSprite(list, region, Mat4::Trs({2.5f, 2.5f, 0}, 0, {1, 1, 1}));
  SpriteShape flipped = whole;
  flipped.rect = {0, 0, 2, 1};
  flipped.size = {2, 2};
  flipped.flipX = true;
  BuildSprite(list, flipped, Mat4::Trs({2.5f, -2.5f, 0}, 0, {1, 1, 1}));
  list.End();
  Image image = Render(list);
  Save(image, "sprite");

  ExpectPixel(image, Px(-3.5f), Px(-1), 255, 0, 0);   // bottom left quadrant: red
  ExpectPixel(image, Px(-1.5f), Px(-1), 0, 255, 0);   // bottom right: green
  ExpectPixel(image, Px(-3.5f), Px(1), 0, 0, 255);    // top left: blue
  ExpectPixel(image, Px(-1.5f), Px(1), 255, 255, 255);
  ExpectPixel(image, Px(2.5f), Px(2.5f), 255, 255, 0);  // white region, yellow tint
  ExpectPixel(image, Px(2), Px(-2.5f), 0, 255, 0);     // flipped: green on the left
  ExpectPixel(image, Px(3), Px(-2.5f), 255, 0, 0);
  ExpectPixel(image, Px(0), Px(4.5f), 0, 0, 0);        // nothing drawn there
}

TEST_F(RenderTest, SlicedSpriteKeepsBordersAndTiledRepeatsTheMiddle) {
  // 4x4 texture: a 1-pixel red border around a 2x2 green middle.
  Image image{4, 4, 4, {}};
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) {
      const bool border = x == 0 || y == 0 || x == 3 || y == 3;
      image.pixels.insert(image.pixels.end(), {uint8_t(border ? 255 : 0), uint8_t(border ? 0 : 255), 0, 255});
    }
  auto texture = Texture::FromImage(std::move(image));
  texture->SetFilter(TextureFilter::Point);
  DrawList list;
  DrawState state;
  state.texture = texture.get();
  list.Begin(state);
  SpriteShape sliced;
  sliced.textureWidth = sliced.textureHeight = 4;
  sliced.size = {8, 3};
  sliced.drawMode = SpriteDrawMode::Sliced;
  sliced.border = {1, 1, 1, 1};
  sliced.pixelsPerUnit = 2;  // borders are half a unit (10 pixels) wide whatever the size
  BuildSprite(list, sliced, Mat4::Trs({0, 2.5f, 0}, 0, {1, 1, 1}));
  SpriteShape tiled = sliced;
  tiled.drawMode = SpriteDrawMode::Tiled;
  tiled.size = {8, 4};
  tiled.pixelsPerUnit = 1;  // border 1 unit, middle tiles 2 units wide
  BuildSprite(list, tiled, Mat4::Trs({0, -2.5f, 0}, 0, {1, 1, 1}));
  list.End();
  Image out = Render(list);
  Save(out, "sliced_tiled");

  // Sliced: 10-pixel red border, green inside.
  ExpectPixel(out, Px(-4) + 5, Px(2.5f), 255, 0, 0);
  ExpectPixel(out, Px(-4) + 15, Px(2.5f), 0, 255, 0);
  ExpectPixel(out, Px(4) - 5, Px(2.5f), 255, 0, 0);
  ExpectPixel(out, Px(0), Px(4) - 5, 255, 0, 0);
  ExpectPixel(out, Px(0), Px(4) - 15, 0, 255, 0);
  // Tiled: the 6-unit middle holds three 2-unit copies of the 2x2 green middle.
  for (float x : {-2.5f, -0.5f, 0.5f, 2.5f}) ExpectPixel(out, Px(x), Px(-2.5f), 0, 255, 0);
  ExpectPixel(out, Px(-3.5f), Px(-2.5f), 255, 0, 0);
}

TEST_F(RenderTest, MeshWithProjectiveCoordinatesKeepsTextureStraightOnATrapezoid) {
  // Left half black, right half white: the edge between them must stay on the trapezoid's
  // centre line at every height, which plain (affine) coordinates would bend at the diagonal.
  Image image{2, 1, 4, {0, 0, 0, 255, 255, 255, 255, 255}};
  auto texture = Texture::FromImage(std::move(image));
  texture->SetFilter(TextureFilter::Point);
  const Vec2 q[4] = {{-4, -4}, {4, -4}, {-1, 4}, {1, 4}};  // bottom wide, top narrow
  // Crossing of the diagonals q1-q2 and q0-q3.
  auto cross = [](Vec2 a, Vec2 b, Vec2 c, Vec2 d) {
    const float den = (a.x - b.x) * (c.y - d.y) - (a.y - b.y) * (c.x - d.x);
    const float t = ((a.x - c.x) * (c.y - d.y) - (a.y - c.y) * (c.x - d.x)) / den;
    return Vec2{a.x + t * (b.x - a.x), a.y + t * (b.y - a.y)};
  };
  const Vec2 c = cross(q[1], q[2], q[0], q[3]);
  float d[4];
  for (int i = 0; i < 4; ++i) d[i] = (q[i] - c).Length();
  const float w[4] = {(d[0] + d[3]) / d[3], (d[1] + d[2]) / d[2], (d[1] + d[2]) / d[1], (d[0] + d[3]) / d[0]};
  const float u[4] = {0, 1, 0, 1}, v[4] = {0, 0, 1, 1};
  DrawList list;
  DrawState state;
  state.texture = texture.get();
  list.Begin(state);
  Vertex vs[4];
  for (int i = 0; i < 4; ++i) {
    vs[i].position = {q[i].x, q[i].y, 0};
    vs[i].uv0 = {u[i] * w[i], v[i] * w[i], w[i] - 1};
    vs[i].color = Color{1, 0.5f, 1, 1}.Packed();  // vertex colour halves green
  }
  list.AddQuad(vs[0], vs[1], vs[2], vs[3]);
  list.End();
  Image out = Render(list, {0, 0, 1, 1});
  Save(out, "projective_mesh");
  for (float y : {-3.5f, -1.0f, 1.0f, 3.5f}) {
    ExpectPixel(out, Px(0) - 3, Px(y), 0, 0, 0);
    ExpectPixel(out, Px(0) + 3, Px(y), 255, 128, 255);
  }
  ExpectPixel(out, Px(-3.5f), Px(3.5f), 0, 0, 255);  // outside the trapezoid
}

TEST_F(RenderTest, LineStripBlendsColoursAndTilesItsDashTexture) {
  DrawList list;
  const Vec3 points[] = {{-4, 2, 0}, {4, 2, 0}};
  LineShape line;
  line.points = points;
  line.startWidth = line.endWidth = 1;
  line.startColor = {1, 0, 0, 1};
  line.endColor = {0, 0, 1, 1};
  list.Begin({});
  BuildLine(list, line, Mat4{});
  // A dashed bent line in local space: one dash (white, then clear) per 2 units.
  Image dash{2, 1, 4, {255, 255, 255, 255, 0, 0, 0, 0}};
  auto dashTexture = Texture::FromImage(std::move(dash));
  dashTexture->SetWrap(TextureWrap::Repeat);
  dashTexture->SetFilter(TextureFilter::Point);
  DrawState dashed;
  dashed.texture = dashTexture.get();
  list.Begin(dashed);
  const Vec3 bent[] = {{0, 0, 0}, {4, 0, 0}, {4, 2, 0}};
  LineShape d;
  d.points = bent;
  d.startWidth = d.endWidth = 0.5f;
  d.textureMode = LineTextureMode::Tile;
  d.textureScale = 0.5f;
  BuildLine(list, d, Mat4::Trs({-4, -3, 0}, 0, {1, 1, 1}));
  list.End();
  Image out = Render(list);
  Save(out, "lines");

  ExpectPixel(out, Px(-3.8f), Px(2), 247, 0, 8, 12);
  ExpectPixel(out, Px(3.8f), Px(2), 8, 0, 247, 12);
  ExpectPixel(out, Px(0), Px(2), 128, 0, 128, 12);
  ExpectPixel(out, Px(0), Px(2.8f), 0, 0, 0);  // beyond the half width
  ExpectPixel(out, Px(-3.5f), Px(-3), 255, 255, 255);
  ExpectPixel(out, Px(-2.5f), Px(-3), 0, 0, 0);
  ExpectPixel(out, Px(-1.5f), Px(-3), 255, 255, 255);
  // The corner turns up at x = 0 and the dashes go on along it.
  ExpectPixel(out, Px(0), Px(-2.5f), 255, 255, 255);
  ExpectPixel(out, Px(0), Px(-1.5f), 0, 0, 0);
  ExpectPixel(out, Px(0.5f), Px(-2.5f), 0, 0, 0);
}

TEST_F(RenderTest, TextInEnglishAndChineseFillsItsMeasuredBox) {
  Font* font = Font::Default();
  ASSERT_NE(font, nullptr);
  TextStyle style;
  style.size = 1.2f;
  style.anchor = TextAnchor::MiddleCenter;
  style.alignment = TextAlignment::Center;
  const std::string text = "\xE2\x97\x84 Apsis \xE2\x96\xBA\n\xE7\x81\xAB\xE7\xAE\xAD\xE5\x8F\x91\xE5\xB0\x84";  // "◄ Apsis ►\n火箭发射"
  DrawList list;
  DrawState state;
  state.texture = font->atlas().get();
  list.Begin(state);
  const Vec2 size = BuildText(list, *font, text, style, Mat4{});
  list.End();
  EXPECT_EQ(size.x, MeasureText(*font, text, style).x);
  EXPECT_GT(size.x, 4.0f);
  EXPECT_GT(size.y, 2.0f);
  Image out = Render(list);
  Save(out, "text");

  auto litIn = [&](float x0, float y0, float x1, float y1) {
    int lit = 0;
    for (int y = Px(y0); y < Px(y1); ++y)
      for (int x = Px(x0); x < Px(x1); ++x) lit += out.At(x, y)[0] > 128;
    return lit;
  };
  EXPECT_GT(litIn(-size.x / 2, 0, size.x / 2, size.y / 2), 100) << "first line";
  EXPECT_GT(litIn(-size.x / 2, -size.y / 2, size.x / 2, 0), 100) << "Chinese line";
  EXPECT_GT(litIn(-size.x / 2, 0, -size.x / 2 + 0.8f, size.y / 2), 20) << "the left arrow glyph";
  EXPECT_EQ(litIn(-5, -5, -size.x / 2 - 0.1f, 5), 0);
  EXPECT_EQ(litIn(-5, size.y / 2 + 0.1f, 5, 5), 0);
}

TEST_F(RenderTest, SharedMaterialChangeReachesEveryUser) {
  auto shared = Material::Create("sprite");
  ASSERT_NE(shared, nullptr);
  auto own = shared->Clone();
  DrawList list;
  SpriteShape s;
  s.size = {2, 2};
  DrawState state;
  state.material = shared.get();
  for (float x : {-3.0f, 0.0f}) {
    list.Begin(state);
    BuildSprite(list, s, Mat4::Trs({x, 0, 0}, 0, {1, 1, 1}));
  }
  state.material = own.get();
  list.Begin(state);
  BuildSprite(list, s, Mat4::Trs({3, 0, 0}, 0, {1, 1, 1}));
  list.End();

  shared->SetColor("_Color", {1, 0, 0, 1});
  Image red = Render(list);
  shared->SetColor("_Color", {0, 1, 0, 1});
  Image green = Render(list);
  Save(green, "material_change");
  ExpectPixel(red, Px(-3), Px(0), 255, 0, 0);
  ExpectPixel(red, Px(0), Px(0), 255, 0, 0);
  ExpectPixel(green, Px(-3), Px(0), 0, 255, 0);
  ExpectPixel(green, Px(0), Px(0), 0, 255, 0);
  ExpectPixel(green, Px(3), Px(0), 255, 255, 255);  // the clone keeps its own (default) tint
  EXPECT_EQ(shared->GetColor("_Color"), (Color{0, 1, 0, 1}));
}

TEST_F(RenderTest, PostProcessPassRunsThePictureThroughAMaterial) {
  DrawList list;
  SpriteShape s;
  s.size = {10, 5};
  s.pivot = {0.5f, 0};
  list.Begin({});
  BuildSprite(list, s, Mat4{});  // white upper half
  list.End();
  auto scene = RenderTarget::Create(200, 200);
  scene->Bind();
  renderer->Clear({0, 0, 0, 1});
  renderer->Draw(list, camera.ViewProjection());

  auto tint = Material::Create("screen_tint");
  ASSERT_NE(tint, nullptr);
  tint->SetColor("_Color", {0, 0, 1, 0.25f});
  tint->SetFloat("_Brightness", 0.5f);
  target->Bind();
  renderer->Blit(scene->texture().get(), tint.get());
  Image out = target->ReadPixels(3);
  Save(out, "post_process");
  ExpectPixel(out, 100, 150, 96, 96, 160);  // white * 0.5 mixed a quarter towards blue
  ExpectPixel(out, 100, 50, 0, 0, 64);
}

TEST_F(RenderTest, LayersAndOrdersDecideWhatIsOnTopAndRunsBatch) {
  auto texture = Quadrants();
  DrawList list;
  SpriteShape s;
  s.size = {4, 4};
  s.textureWidth = s.textureHeight = 2;
  auto add = [&](int layer, int order, float z, Color c) {
    DrawState st;
    st.sortingLayer = layer;
    st.order = order;
    st.depth = z;
    list.Begin(st);
    s.color = c;
    BuildSprite(list, s, Mat4::Trs({0, 0, z}, 0, {1, 1, 1}));
  };
  // Submitted front to back; sorting must reverse that.
  add(kSortingLayerMap, 0, 0, {0, 0, 1, 1});
  add(kSortingLayerDefault, 5, 0, {0, 1, 0, 1});
  add(kSortingLayerDefault, 0, -1, {1, 1, 0, 1});
  add(kSortingLayerDefault, 0, 1, {1, 0, 0, 1});
  add(kSortingLayerBack, 100, 0, {1, 1, 1, 1});
  list.End();
  Image out = Render(list);
  ExpectPixel(out, 100, 100, 0, 0, 255);
  EXPECT_EQ(renderer->lastDrawCalls(), 1u) << "one material, one texture: one call";

  // Remove the map item: the highest order of "Default" shows.
  list.items().erase(list.items().begin());
  out = Render(list);
  ExpectPixel(out, 100, 100, 0, 255, 0);
  list.items().erase(list.items().begin());
  out = Render(list);
  ExpectPixel(out, 100, 100, 255, 255, 0);  // same order: the nearer (smaller z) is drawn last

  // Alternating textures break batches.
  DrawList mixed;
  for (int i = 0; i < 4; ++i) {
    DrawState st;
    st.texture = i % 2 ? texture.get() : nullptr;
    mixed.Begin(st);
    BuildSprite(mixed, s, Mat4{});
  }
  Render(mixed);
  EXPECT_EQ(renderer->lastDrawCalls(), 4u);
}

// Sprites join the batch of the last item of their layer, order and depth: never across another
// item of that key, so what is on top stays what was submitted last.
TEST_F(RenderTest, SpriteBatchesKeepTheSubmissionOrder) {
  DrawList list;
  // A square of half size h around (x, 0), plain white texture, tinted.
  auto sprite = [&](int order, Color c, float x, float h = 2) {
    DrawState st;
    st.order = order;
    SpriteVertex* v = list.AddSprite(st);
    const uint32_t packed = c.Packed();
    v[0] = {x - h, -h, 0, packed, 0, 0};
    v[1] = {x + h, -h, 0, packed, 1, 0};
    v[2] = {x - h, h, 0, packed, 0, 1};
    v[3] = {x + h, h, 0, packed, 1, 1};
  };
  auto general = [&](int order, Color c, float x) {
    DrawState st;
    st.order = order;
    list.Begin(st);
    SpriteShape s;
    s.size = {4, 4};
    s.color = c;
    BuildSprite(list, s, Mat4::Trs({x, 0, 0}, 0, {1, 1, 1}));
  };
  const Color red{1, 0, 0, 1}, green{0, 1, 0, 1}, blue{0, 0, 1, 1};

  // An item of the same key between two sprites keeps them apart.
  sprite(0, red, 0);
  general(0, green, 0);
  sprite(0, blue, 0);
  EXPECT_EQ(list.items().size(), 3u);
  ExpectPixel(Render(list), 100, 100, 0, 0, 255);

  // Items of other keys do not: the two order-0 sprites share one batch and keep their order
  // (blue over red), and order 1 draws over both where it reaches.
  list.Clear();
  sprite(0, red, 0);
  sprite(1, green, -2.5f, 1.5f);
  sprite(0, blue, 1);
  EXPECT_EQ(list.items().size(), 2u);
  Image out = Render(list);
  Save(out, "sprite_batches");
  ExpectPixel(out, Px(-2.5f), 100, 0, 255, 0);
  ExpectPixel(out, Px(-1.5f), 100, 0, 255, 0);
  ExpectPixel(out, Px(0.5f), 100, 0, 0, 255);
  ExpectPixel(out, Px(-1.5f), Px(-1.8f), 255, 0, 0);  // only red below green's reach

  // Crowded by more keys than the list tracks, the order still holds.
  list.Clear();
  sprite(0, red, 0);
  for (int i = 1; i <= 300; ++i) sprite(i, green, 40);  // outside the picture
  general(0, green, 0);
  for (int i = 1; i <= 300; ++i) sprite(i, red, 40);
  sprite(0, blue, 0);
  ExpectPixel(Render(list), 100, 100, 0, 0, 255);

  // A placement set for the UI overrides every item's layer and order until cleared.
  list.Clear();
  list.SetPlacement(0, 7);
  sprite(3, red, 0);
  general(-2, green, 0);
  list.ClearPlacement();
  sprite(3, blue, 0);
  list.End();
  ASSERT_EQ(list.items().size(), 3u);
  EXPECT_EQ(list.items()[0].state.sortingLayer, 0);
  EXPECT_EQ(list.items()[0].state.order, 7);
  EXPECT_EQ(list.items()[1].state.order, 7);
  EXPECT_EQ(list.items()[2].state.order, 3);
}

// An opaque background hides what sorts before it: lower orders, and items of its own key added
// before it (a sprite batch among them), but not those added after; of two, the later-sorting holds.
TEST_F(RenderTest, ABackgroundHidesWhatSortsBeforeIt) {
  DrawList list;
  auto square = [&](int order, Color c, float x, bool sprite) {
    DrawState st;
    st.order = order;
    const uint32_t packed = c.Packed();
    if (sprite) {
      SpriteVertex* v = list.AddSprite(st);
      v[0] = {x - 1, -1, 0, packed, 0, 0};
      v[1] = {x + 1, -1, 0, packed, 1, 0};
      v[2] = {x - 1, 1, 0, packed, 0, 1};
      v[3] = {x + 1, 1, 0, packed, 1, 1};
      return;
    }
    list.Begin(st);
    SpriteShape s;
    s.size = {2, 2};
    s.color = c;
    BuildSprite(list, s, Mat4::Trs({x, 0, 0}, 0, {1, 1, 1}));
  };
  const Color red{1, 0, 0, 1}, green{0, 1, 0, 1}, blue{0, 0, 1, 1};
  const Color grey[4] = {{0.5f, 0.5f, 0.5f, 1}, {0.5f, 0.5f, 0.5f, 1}, {0.5f, 0.5f, 0.5f, 1}, {0.5f, 0.5f, 0.5f, 1}};
  DrawState at;
  at.order = 1;
  square(0, red, -3, true);    // lower order: hidden
  square(1, green, 0, true);   // same key, before: hidden
  square(5, blue, 3, false);   // higher order: drawn, though added before
  list.SetBackground(at, grey);
  square(1, blue, -3, true);   // same key, after: drawn
  DrawState earlier = at;
  earlier.order = -4;
  list.SetBackground(earlier, grey);  // sorts before the first: ignored
  ASSERT_TRUE(list.background());
  Image out = Render(list);
  ExpectPixel(out, Px(-3), 100, 0, 0, 255);
  ExpectPixel(out, Px(0), 100, 0, 0, 0);
  ExpectPixel(out, Px(3), 100, 0, 0, 255);
  list.Clear();
  EXPECT_FALSE(list.background());
}

TEST_F(RenderTest, AdditiveLightAddsColourButNoCoverage) {
  // A picture that starts transparent (one laid over a background later) keeps its coverage under
  // additive light, so the background still shows through it.
  auto glow = Material::Create("sprite");
  ASSERT_NE(glow, nullptr);
  glow->blend = BlendMode::Additive;
  DrawList list;
  DrawState st;
  st.material = glow.get();
  list.Begin(st);
  SpriteShape s;
  s.size = {2, 2};
  s.color = {0.5f, 0.25f, 0, 1};
  BuildSprite(list, s, Mat4::Trs({0, 0, 0}, 0, {1, 1, 1}));
  target->Bind();
  renderer->Clear({0, 0, 0, 0});
  renderer->Draw(list, camera.ViewProjection());
  const Image out = target->ReadPixels(4);
  const uint8_t* p = out.At(Px(0), 100);
  EXPECT_NEAR(p[0], 128, 1);
  EXPECT_NEAR(p[1], 64, 1);
  EXPECT_EQ(p[3], 0);
}

TEST_F(RenderTest, PartShaderLightsTheMainTextureWithTheShade) {
  auto part = Material::Create("part");
  ASSERT_NE(part, nullptr);
  part->SetFloat("_Intensity", 2);
  auto solid = [](uint8_t r, uint8_t g, uint8_t b) { return Texture::FromImage(Image{1, 1, 4, {r, g, b, 255}}); };
  auto red = solid(255, 0, 0), dark = solid(64, 64, 64), bright = solid(191, 191, 191);
  DrawList list;
  SpriteShape s;
  s.size = {4, 4};
  for (auto [x, shade] : {std::pair{-2.5f, dark.get()}, std::pair{2.5f, bright.get()}}) {
    DrawState st;
    st.material = part.get();
    st.texture = red.get();
    st.shade = shade;
    list.Begin(st);
    BuildSprite(list, s, Mat4::Trs({x, 0, 0}, 0, {1, 1, 1}));
  }
  list.End();
  Image out = Render(list);
  ExpectPixel(out, Px(-2.5f), Px(0), 128, 0, 0);  // grey 0.25 halves
  ExpectPixel(out, Px(2.5f), Px(0), 255, 0, 0);   // grey 0.75 brightens (clamped)
  EXPECT_EQ(renderer->lastDrawCalls(), 2u) << "different shades are different batches";
  part->SetFloat("_Intensity", 0);  // the map view: no shading
  out = Render(list);
  ExpectPixel(out, Px(-2.5f), Px(0), 255, 0, 0);
}

TEST_F(RenderTest, ColorGradingIsNeutralByDefaultAndGradesWhenSet) {
  DrawList list;
  SpriteShape s;
  s.size = {10, 10};
  s.color = {0.8f, 0.4f, 0.2f, 1};
  list.Begin({});
  BuildSprite(list, s, Mat4{});
  list.End();
  auto scene = RenderTarget::Create(200, 200);
  scene->Bind();
  renderer->Clear({0, 0, 0, 1});
  renderer->Draw(list, camera.ViewProjection());
  auto grading = Material::Create("color_grading");
  ASSERT_NE(grading, nullptr);
  auto graded = [&] {
    target->Bind();
    renderer->Blit(scene->texture().get(), grading.get());
    return target->ReadPixels(3);
  };
  ExpectPixel(graded(), 100, 100, 204, 102, 51);
  grading->SetFloat("_Saturation", 0);
  const int grey = static_cast<int>((0.8f * 0.3f + 0.4f * 0.59f + 0.2f * 0.11f) * 255 + 0.5f);
  ExpectPixel(graded(), 100, 100, grey, grey, grey);
  grading->SetFloat("_Saturation", 1);
  grading->SetFloat("_Hue", 120);  // a third of a turn: red goes to green, green to blue
  const Image turned = graded();
  const uint8_t* p = turned.At(100, 100);
  EXPECT_GT(p[1], p[0]);
  EXPECT_GT(p[1], p[2]);
  grading->SetFloat("_Hue", 0);
  grading->SetVector("_Multiplier", {0.5f, 1, 2, 1});
  grading->SetFloat("_Contrast", 1);
  ExpectPixel(graded(), 100, 100, 102, 102, 102);
}

// The grading shader folds its steps into one matrix: it must grade as the steps one by one do.
TEST_F(RenderTest, ColorGradingMatchesTheStepByStepFormula) {
  const char* steps = R"(
uniform sampler2D _MainTex;
uniform float _Hue;
uniform float _Saturation;
uniform float _Contrast;
uniform vec4 _Multiplier;
in vec3 vUV0;
out vec4 fragColor;
void main() {
  vec3 c = texture(_MainTex, vUV0.xy).rgb * _Multiplier.rgb;
  float a = radians(_Hue);
  vec3 k = vec3(0.57735);
  float cs = cos(a);
  c = c * cs + cross(k, c) * sin(a) + k * dot(k, c) * (1.0 - cs);
  float lum = dot(c, vec3(0.3, 0.59, 0.11));
  c = mix(vec3(lum), c, _Saturation);
  c = (c - 0.5) * _Contrast + 0.5;
  fragColor = vec4(clamp(c, 0.0, 1.0), 1.0);
})";
  const auto vertex = files::ReadText(files::DataDir() / "Shaders" / "default.vert");
  ASSERT_TRUE(vertex);
  auto reference = Material::Create(Shader::FromSource("grading steps", *vertex, steps));
  auto grading = Material::Create("color_grading");
  ASSERT_NE(reference, nullptr);
  ASSERT_NE(grading, nullptr);
  // Every hue and brightness: red along x, green along y, blue across.
  Image ramps{200, 200, 4, {}};
  ramps.pixels.resize(200 * 200 * 4);
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 200; ++x) {
      uint8_t* p = &ramps.pixels[(y * 200 + x) * 4];
      p[0] = static_cast<uint8_t>(x * 255 / 199), p[1] = static_cast<uint8_t>(y * 255 / 199);
      p[2] = static_cast<uint8_t>((x + 199 - y) * 255 / 398), p[3] = 255;
    }
  auto picture = Texture::FromImage(std::move(ramps), "ramps");
  struct Setting {
    float hue, saturation, contrast;
    Vec4 multiplier;
  };
  const Setting settings[] = {{0, 1, 1, {1, 1, 1, 1}},
                              {0, 1.05f, 1.1f, {1, 1, 1, 1}},
                              {37, 0.6f, 1.3f, {1.1f, 0.9f, 1, 1}},
                              {-120, 1.5f, 0.7f, {0.5f, 1, 2, 1}}};
  for (const Setting& g : settings) {
    Image out[2];
    Material* materials[2] = {reference.get(), grading.get()};
    for (int i = 0; i < 2; ++i) {
      materials[i]->SetFloat("_Hue", g.hue);
      materials[i]->SetFloat("_Saturation", g.saturation);
      materials[i]->SetFloat("_Contrast", g.contrast);
      materials[i]->SetVector("_Multiplier", g.multiplier);
      target->Bind();
      renderer->Blit(picture.get(), materials[i]);
      out[i] = target->ReadPixels(3);
    }
    int differing = 0;
    for (size_t i = 0; i < out[0].pixels.size(); ++i) differing += std::abs(out[0].pixels[i] - out[1].pixels[i]) > 1;
    EXPECT_EQ(differing, 0) << "hue " << g.hue << ", saturation " << g.saturation << ", contrast " << g.contrast;
  }
}

TEST_F(RenderTest, ReadBackOfABrokenShaderIsMagentaNotACrash) {
  auto broken = Material::Create(Shader::FromSource("broken", "void main() { nonsense; }", "void main() {}"));
  DrawList list;
  DrawState st;
  st.material = broken.get();
  list.Begin(st);
  SpriteShape s;
  s.size = {2, 2};
  BuildSprite(list, s, Mat4{});
  list.End();
  Image out = Render(list);
  ExpectPixel(out, 100, 100, 255, 0, 255);
}

}  // namespace
}  // namespace apsis::engine::testing

namespace apsis::engine::testing {
namespace {

TEST_F(RenderTest, EveryShippedShaderCompilesAndLinks) {
  std::vector<std::string> errors;
  SetLogSink([&](LogLevel level, const std::string& line) {
    if (level == LogLevel::Error) errors.push_back(line);
  });
  int count = 0;
  for (const auto& file : files::ListFiles(files::DataDir() / "Shaders")) {
    if (file.extension() != ".frag") continue;
    auto material = Material::Create(file.stem().string());
    ASSERT_NE(material, nullptr) << file;
    DrawList list;
    DrawState st;
    st.material = material.get();
    list.Begin(st);
    SpriteShape s;
    BuildSprite(list, s, Mat4{});
    list.End();
    Render(list);
    ++count;
  }
  SetLogSink(nullptr);
  EXPECT_GE(count, 7);
  for (const auto& e : errors) ADD_FAILURE() << e;
}

}  // namespace
}  // namespace apsis::engine::testing
