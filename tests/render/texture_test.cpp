// Texture files: PNG, JPEG, BMP and TGA by asset name from the data folder, drawn the right way up.
#include <gtest/gtest.h>

#include <stb/stb_image_write.h>

#include <filesystem>
#include <fstream>

#include "engine/files.hpp"
#include "engine/render/sprite_geometry.hpp"
#include "engine/render/texture.hpp"
#include "engine/render/texture_atlas.hpp"
#include "render_fixture.hpp"
#include "support/temp_folder.hpp"

namespace apsis::engine::testing {
namespace {

// Checks textures from file to pixel: named loads and refusals, packing into an atlas, and
// one-channel coverage against its four-channel twin. Pictures are made in memory, become a
// Texture through a file, an atlas or FromImage, are queued as sprites in a DrawList, and are
// judged on the Image that Render returns. Rows run bottom first and 20 pixels make one world unit
// around pixel 100, which the sample positions rely on. Draw states hold plain texture pointers,
// so the owning pointers stay alive until Render is done.
TEST_F(RenderTest, ImagesLoadByNameWithTheirBottomRowAtTheBottom) {
  const apsis::testing::TempFolder folder;
  const auto& dir = folder.path();
  std::filesystem::create_directories(dir / "Textures" / "Parts");
  // Bottom row red, top row blue (Image rows are bottom first).
  Image image{4, 2, 3, {}};
  for (int i = 0; i < 4; ++i) image.pixels.insert(image.pixels.end(), {255, 0, 0});
  for (int i = 0; i < 4; ++i) image.pixels.insert(image.pixels.end(), {0, 0, 255});
  ASSERT_TRUE(WritePng(dir / "Textures" / "Parts" / "Stripe.png", image));
  // A row is 4 pixels of 3 bytes, so byte 12 starts the second row. The stb writers take the top
  // row first while WritePng takes an Image, so the two rows are swapped here for the stb files.
  std::vector<uint8_t> topFirst(image.pixels.begin() + 12, image.pixels.end());
  topFirst.insert(topFirst.end(), image.pixels.begin(), image.pixels.begin() + 12);
  ASSERT_TRUE(stbi_write_jpg((dir / "Textures" / "Photo.jpg").string().c_str(), 4, 2, 3, topFirst.data(), 100));
  ASSERT_TRUE(stbi_write_bmp((dir / "Textures" / "Flat.bmp").string().c_str(), 4, 2, 3, topFirst.data()));
  ASSERT_TRUE(stbi_write_tga((dir / "Textures" / "Parts" / "Targa.tga").string().c_str(), 4, 2, 3, topFirst.data()));
  // The unnamed stream closes at the end of this statement, so the bytes are on disk before Load
  // looks for them.
  std::ofstream(dir / "Textures" / "Broken.png") << "not a picture";
  // The data folder is shared state behind free functions; the old one is kept here and put back
  // after the last load.
  const auto savedData = files::DataDir();
  files::SetDataDir(dir);

  auto png = Texture::Load("Parts/Stripe");
  auto jpg = Texture::Load("Photo");
  ASSERT_NE(png, nullptr);
  ASSERT_NE(jpg, nullptr);
  EXPECT_EQ(Texture::Load("Parts/Stripe"), png) << "cached";
  EXPECT_EQ(png->width(), 4);
  EXPECT_EQ(png->height(), 2);
  // Every image kind the player's texture folder takes loads by name from the data folder too.
  for (const char* name : {"Flat", "Parts/Targa"}) {
    auto t = Texture::Load(name);
    ASSERT_NE(t, nullptr) << name;
    EXPECT_EQ(t->width(), 4) << name;
  }
  // Case does not matter and only the last extension counts, so "a.png.txt" is no image.
  for (const char* file : {"a.png", "a.JPG", "a.jpeg", "a.Bmp", "a.tga"}) EXPECT_TRUE(Texture::IsImageFile(file)) << file;
  for (const char* file : {"a.gif", "a", "a.png.txt"}) EXPECT_FALSE(Texture::IsImageFile(file)) << file;
  EXPECT_EQ(Texture::Load("Missing"), nullptr);
  EXPECT_EQ(Texture::Load("Broken"), nullptr);
  // From the Textures folder this path leads back to Photo.jpg, which exists and has loaded above.
  // The null therefore comes from the form of the name, not from a missing file.
  EXPECT_EQ(Texture::Load("../Textures/Photo"), nullptr);
  EXPECT_EQ(Texture::Load(dir.string() + "/Textures/Photo"), nullptr) << "absolute paths stay out";
  files::SetDataDir(savedData);

  DrawList list;
  for (auto [x, t] : {std::pair{-2.5f, png.get()}, std::pair{2.5f, jpg.get()}}) {
    // Point sampling keeps a hard edge between the two rows instead of a blend of red and blue.
    t->SetFilter(TextureFilter::Point);
    DrawState st;
    st.texture = t;
    list.Begin(st);
    SpriteShape s;
    s.textureWidth = t->width();
    s.textureHeight = t->height();
    s.size = {4, 4};
    BuildSprite(list, s, Mat4::Trs({x, 0, 0}, 0, {1, 1, 1}));
  }
  list.End();
  Image out = Render(list);
  Save(out, "texture_files");
  for (float x : {-2.5f, 2.5f}) {
    // The sprites are centred on x = 50 and 150 and are 80 pixels high, from y = 60 to 140.
    // Heights 80 and 120 are the middles of the red and the blue half; a flipped picture would
    // swap them. The tolerance of 24 leaves room for JPEG loss.
    ExpectPixel(out, static_cast<int>(100 + x * 20), 80, 255, 0, 0, 24);
    ExpectPixel(out, static_cast<int>(100 + x * 20), 120, 0, 0, 255, 24);
  }
}

TEST_F(RenderTest, AtlasRegionsDrawTheirOwnPictureWithoutBleeding) {
  auto solid = [](int w, int h, uint8_t r, uint8_t g, uint8_t b) {
    Image i{w, h, 4, {}};
    for (int k = 0; k < w * h; ++k) i.pixels.insert(i.pixels.end(), {r, g, b, 255});
    return i;
  };
  // The sides differ in length, as in 5 by 13, so swapped width and height would show up in the
  // size checks.
  std::vector<std::pair<std::string, Image>> pictures = {
      {"red", solid(8, 8, 255, 0, 0)}, {"green", solid(5, 13, 0, 255, 0)}, {"blue", solid(16, 3, 0, 0, 255)},
      {"huge", solid(300, 10, 255, 255, 255)}};
  auto atlas = TextureAtlas::Pack("test atlas", pictures, 64);
  // Three regions with "huge" absent means the other three are all present, which the unchecked
  // lookups in the loop below depend on.
  EXPECT_EQ(atlas->size(), 3u) << "the 300-pixel picture does not fit a 64-pixel atlas";
  EXPECT_EQ(atlas->Find("huge"), nullptr);
  ASSERT_NE(atlas->Find("green"), nullptr);
  EXPECT_EQ(atlas->Find("green")->w, 5);
  EXPECT_EQ(atlas->Find("green")->h, 13);

  DrawList list;
  DrawState st;
  st.texture = atlas->texture().get();
  list.Begin(st);
  const char* names[] = {"red", "green", "blue"};
  for (int i = 0; i < 3; ++i) {
    SpriteShape s;
    s.textureWidth = atlas->texture()->width();
    s.textureHeight = atlas->texture()->height();
    s.rect = *atlas->Find(names[i]);
    s.size = {3, 3};
    // Sprites 3 units wide at x = -3, 0 and 3 touch each other: 60 pixels each, covering 10 to 70,
    // 70 to 130 and 130 to 190.
    BuildSprite(list, s, Mat4::Trs({-3.0f + 3.0f * i, 0, 0}, 0, {1, 1, 1}));
  }
  list.End();
  Image out = Render(list);
  Save(out, "atlas");
  // One Begin with one shared texture is what lets three pictures go out in a single draw call.
  EXPECT_EQ(renderer->lastDrawCalls(), 1u);
  const int expected[3][3] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
  for (int i = 0; i < 3; ++i) {
    const int cx = 100 + static_cast<int>((-3.0f + 3.0f * i) * 20);
    // A sprite reaches 30 pixels from its centre, so 29 samples just inside the edges and corners,
    // where colour from a neighbouring atlas region would appear first.
    for (int dx : {-29, 0, 29})
      for (int dy : {-29, 0, 29}) ExpectPixel(out, cx + dx, 100 + dy, expected[i][0], expected[i][1], expected[i][2], 4);
  }
}

// The glyph atlas keeps coverage in one channel: it must draw as the white picture with that alpha
// it replaces, minified through its mipmaps, magnified, tinted, and after a region is replaced
// (only the changed rows are uploaded again).
TEST_F(RenderTest, OneChannelTexturesDrawAsWhiteWithThatAlpha) {
  // Builds a checkerboard of 4-pixel cells, with a horizontal ramp in odd cells and a vertical one
  // in even cells. With seed 1, pixel (4, 0) gives 4 * 8 + 50 = 82 and pixel (0, 10) gives 50. The
  // alpha is the same for either channel count, so the two kinds of texture can be compared
  // directly.
  auto coverage = [](int w, int h, int seed, int channels) {
    Image i{w, h, channels, {}};
    for (int k = 0; k < w * h; ++k) {
      const int x = k % w, y = k / w;
      const auto a = static_cast<uint8_t>((x / 4 + y / 4) % 2 ? (x * 8 + seed * 50) % 256 : (y * 5) % 200);
      if (channels == 1)
        i.pixels.push_back(a);
      else
        i.pixels.insert(i.pixels.end(), {255, 255, 255, a});
    }
    return i;
  };
  auto one = Texture::FromImage(coverage(64, 64, 1, 1), "coverage 1");
  auto four = Texture::FromImage(coverage(64, 64, 1, 4), "coverage 4");
  auto draw = [&](Texture& t) {
    DrawList list;
    DrawState st;
    st.texture = &t;
    st.plain = true;
    list.Begin(st);
    SpriteShape s;
    s.textureWidth = s.textureHeight = 64;
    // At 20 pixels per unit the 64-texel picture is drawn 26, 14 and 90 pixels wide: twice smaller
    // than its source and once larger.
    for (const auto& [x, size] : {std::pair{-3.0f, 1.3f}, std::pair{0.5f, 0.7f}, std::pair{2.5f, 4.5f}}) {
      s.size = {size, size};
      s.color = {1, 0.8f, 0.3f, 0.9f};
      BuildSprite(list, s, Mat4::Trs({x, 0, 0}, 10, {1, 1, 1}));
    }
    list.End();
    return Render(list, {0.2f, 0.4f, 0.6f, 1});
  };
  for (auto* t : {one.get(), four.get()}) t->SetFilter(TextureFilter::Trilinear);
  // The comparison is exact, with no tolerance. Plain == inside EXPECT_TRUE also keeps a failure
  // from printing two whole pixel arrays.
  EXPECT_TRUE(draw(*one).pixels == draw(*four).pixels);
  // Replaces columns 10 to 39 and rows 20 to 31. Both textures have been drawn already, so the
  // change has to reach a texture that is in use.
  one->UpdateRegion(10, 20, coverage(30, 12, 2, 1));
  four->UpdateRegion(10, 20, coverage(30, 12, 2, 4));
  const Image updated = draw(*one);
  Save(updated, "one_channel");
  EXPECT_TRUE(updated.pixels == draw(*four).pixels);
  // The changed rows went up on their own; a texture uploaded whole from the same pixels agrees.
  auto whole = Texture::FromImage(coverage(64, 64, 1, 1), "coverage whole");
  // Here the region is replaced before the first draw, unlike the two textures above.
  whole->UpdateRegion(10, 20, coverage(30, 12, 2, 1));
  whole->SetFilter(TextureFilter::Trilinear);
  EXPECT_TRUE(updated.pixels == draw(*whole).pixels);
}

}  // namespace
}  // namespace apsis::engine::testing
