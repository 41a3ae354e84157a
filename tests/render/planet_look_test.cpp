// The shipped bodies drawn with their real materials and textures, on meshes laid out as the
// terrain chunks and atmosphere pictures are: a chunk fan from the body's centre to its terrain
// (set 0 along/depth, set 1 direction halved, set 2 slope and texture blend) and a disc with
// (0, 0) at the centre and (k, 1) at rim vertex k.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <numbers>
#include <optional>
#include <tuple>

#include "engine/files.hpp"
#include "engine/log.hpp"
#include "engine/render/material.hpp"
#include "engine/render/mesh_renderer.hpp"
#include "engine/render/sorting_layers.hpp"
#include "planets/asset_loader.hpp"
#include "planets/atmosphere_renderer.hpp"
#include "render_fixture.hpp"
#include "support/temp_folder.hpp"

namespace apsis::engine::testing {
namespace {

namespace fs = std::filesystem;
constexpr double kTau = 2 * std::numbers::pi;
constexpr int kRimVertices = 256;

// A terrain chunk as the flight scene builds one: `size` turns from `from`, vertices
// `verticeSize` metres apart, positions relative to the body's centre.
Mesh Chunk(const Planet& planet, double from, double size, double verticeSize) {
  const double lod = std::trunc(kTau * planet.Radius() / verticeSize);
  const int n = std::max(1, static_cast<int>(lod * size));
  const double step = size / n;
  TerrainPoints points = planet.data.TERRAIN_DATA.GetTerrainPoints(from, step * kTau, n + 1, lod, false, planet);
  Mesh mesh;
  for (size_t k = 0; k < points.points.size(); ++k) {
    const Vector3 p = points.points[k];
    mesh.vertices.push_back({p.x, p.y, 0});
    const float length = std::hypot(p.x, p.y);
    if (k == 0) {
      mesh.uv0.push_back({0, 1, 0});
      mesh.uv1.push_back({0, 0, 0});
    } else {
      mesh.uv0.push_back({static_cast<float>(from - 0.5 + (k - 1) * step), 0, 0});
      mesh.uv1.push_back({0.5f * p.x / length, 0.5f * p.y / length, 0});
    }
    mesh.uv2.push_back({points.uvOthers[k].x, points.uvOthers[k].y});
  }
  for (int i = 0; i + 2 < static_cast<int>(mesh.vertices.size()); ++i)
    mesh.triangles.insert(mesh.triangles.end(), {0, i + 2, i + 1});
  return mesh;
}

// The atmosphere picture: a disc of radius + gradientHeight.
Mesh AtmosphereDiscOfRadius(float scale) {
  Mesh mesh;
  mesh.vertices.push_back({0, 0, 0});
  mesh.uv0.push_back({0, 0, 0});
  for (int k = 0; k <= kRimVertices; ++k) {
    const double a = kTau * k / kRimVertices;
    mesh.vertices.push_back({scale * static_cast<float>(std::cos(a)), scale * static_cast<float>(std::sin(a)), 0});
    mesh.uv0.push_back({static_cast<float>(k), 1, 0});
  }
  for (int i = 0; i + 2 < static_cast<int>(mesh.vertices.size()); ++i)
    mesh.triangles.insert(mesh.triangles.end(), {0, i + 2, i + 1});
  return mesh;
}

Mesh AtmosphereDisc(const Planet& planet) {
  return AtmosphereDiscOfRadius(static_cast<float>(planet.Radius() + planet.data.ATMOSPHERE_DATA.GRADIENT.gradientHeight));
}

class PlanetLook : public RenderTest {
 protected:
  void SetUp() override {
    RenderTest::SetUp();
    if (IsSkipped()) return;
    user.emplace(folder.path());
    SetLogSink([this](LogLevel level, const std::string& line) {
      if (level == LogLevel::Error) errors.push_back(line);
    });
    loader.LoadAssets();
  }
  void TearDown() override {
    if (!IsSkipped()) {
      SetLogSink(nullptr);
      user.reset();
      for (const auto& e : errors) ADD_FAILURE() << e;
    }
    RenderTest::TearDown();
  }

  // Looks at `centre` (metres from the body's centre) showing `height` metres, fogged as the flight
  // camera would be at `fogDistance`.
  Image Draw(const Planet& planet, std::vector<Mesh>& chunks, Vec2 centre, float height, int w, int h,
             float fogDistance) {
    target = RenderTarget::Create(w, h);
    camera.pixelWidth = w;
    camera.pixelHeight = h;
    camera.orthographicSize = height / 2;
    camera.position = {centre.x, centre.y, -10};
    DrawList list;
    auto add = [&](Mesh& mesh, const std::shared_ptr<Material>& material, int layer) {
      MeshRenderer r;
      r.mesh = std::shared_ptr<Mesh>(&mesh, [](Mesh*) {});
      r.material = material;
      r.sortingLayer = layer;
      r.Draw(list, Mat4{});
    };
    Mesh disc;
    if (planet.atmosphereMaterial) {
      disc = AtmosphereDisc(planet);
      planet.atmosphereMaterial->SetFloat("_RimVertices", kRimVertices);
      add(disc, planet.atmosphereMaterial, kSortingLayerBack);
      if (planet.terrainMaterial) {
        const auto fog = planet.data.ATMOSPHERE_DATA.FOG.Evaluate(fogDistance);
        planet.terrainMaterial->SetColor("_Fog", fog);
      }
    }
    for (Mesh& chunk : chunks) add(chunk, planet.terrainMaterial, kSortingLayerDefault);
    list.End();
    return Render(list);
  }

  static bool Magenta(const uint8_t* p) { return p[0] > 200 && p[1] < 60 && p[2] > 200; }

  apsis::testing::TempFolder folder;
  std::optional<apsis::testing::ScopedUserDir> user;
  std::vector<std::string> errors;
  AssetLoader loader;
};

TEST_F(PlanetLook, EveryTextureTheShippedBodiesNameShips) {
  for (size_t i = 0; i < loader.planets.size(); ++i) {
    const Planet& p = *loader.planets.Find(loader.planets.KeyAt(i));
    std::vector<std::string> names;
    if (p.data.hasTerrain) {
      const auto& t = p.data.TERRAIN_DATA.TERRAIN_TEXTURE_DATA;
      names = {t.planetTexture, t.surfaceTextureA, t.surfaceTextureB, t.terrainTexture};
    }
    if (p.data.hasAtmosphere) {
      names.push_back(p.data.ATMOSPHERE_DATA.GRADIENT.gradientTexture);
      names.push_back(p.data.ATMOSPHERE_DATA.CLOUDS.cloudTexture);
    }
    for (const auto& name : names) {
      if (name == "None") continue;
      EXPECT_NE(loader.ToTexture(name), nullptr) << p.Name() << " names " << name;
    }
  }
}

TEST_F(PlanetLook, StartBodyGroundLayersUnderItsSky) {
  const Planet& verda = *loader.planets.Find(AssetLoader::startBodyName);
  ASSERT_TRUE(verda.terrainMaterial && verda.atmosphereMaterial);
  // Tiles repeat thousands of times round the body; clamped, the ground would be one flat colour.
  for (const char* tiled : {"_TextureA", "_TextureB", "_TextureTerrain"})
    EXPECT_EQ(verda.terrainMaterial->GetTexture(tiled)->wrap(), TextureWrap::Repeat) << tiled;
  EXPECT_EQ(verda.atmosphereMaterial->GetTexture("_CouldTex")->wrap(), TextureWrap::Repeat);
  EXPECT_EQ(verda.atmosphereMaterial->GetTexture("_GradientTex")->wrap(), TextureWrap::Clamp);
  // The launch site: flat ground at 25 m, the view 80 m high, 6 m between vertices.
  const double size = 1.0 / (50 * 32);
  std::vector<Mesh> chunks{Chunk(verda, 0.25 - size / 2, size, 6)};
  const float r = static_cast<float>(verda.Radius());
  Image out = Draw(verda, chunks, {365, r + 15}, 80, 400, 300, 60);
  Save(out, "verda_ground");

  // 2.5 px per metre; the ground line at r + 25 is 25 px above the middle (row 175).
  const uint8_t* soil = out.At(200, 170);    // 2 m down: soil or grass
  const uint8_t* rock = out.At(200, 60);     // 46 m down: the strata
  const uint8_t* sky = out.At(200, 295);     // 33 m up
  EXPECT_FALSE(Magenta(soil) || Magenta(rock) || Magenta(sky));
  EXPECT_GT(soil[0] + soil[1] + soil[2], 120) << "ground is lit";
  EXPECT_GT(std::abs(soil[0] - rock[0]) + std::abs(soil[1] - rock[1]) + std::abs(soil[2] - rock[2]), 24)
      << "surface layer and strata differ";
  EXPECT_GT(soil[1], soil[2]) << "earthy, not blue";
  EXPECT_GT(sky[2], 180) << "bright blue sky at the ground";
  EXPECT_GT(sky[2], sky[0] + 40);
}

TEST_F(PlanetLook, StartBodyMountainsUnderClouds) {
  const Planet& verda = *loader.planets.Find(AssetLoader::startBodyName);
  // Find the highest peak and look at it level with the horizon, 14 km high.
  const int samples = 2000;
  Mesh outline = Chunk(verda, 0, 1, kTau * verda.Radius() / samples);
  size_t peak = 1;
  auto height = [&](size_t k) { return std::hypot(outline.vertices[k].x, outline.vertices[k].y); };
  for (size_t k = 1; k < outline.vertices.size(); ++k)
    if (height(k) > height(peak)) peak = k;
  const double turn = outline.uv0[peak].x + 0.5;
  std::vector<Mesh> chunks;
  const double size = 1.0 / 200;
  for (int i = -2; i <= 1; ++i) chunks.push_back(Chunk(verda, std::floor(turn / size + i) * size, size, 195.8));
  const float r = static_cast<float>(verda.Radius()) + 4000;
  const float a = static_cast<float>(turn * kTau);
  camera.rotation = a * 57.29578f - 90;
  Image out = Draw(verda, chunks, {r * std::cos(a), r * std::sin(a)}, 14000, 400, 300, 7000);
  Save(out, "verda_mountains");

  // Rows (bottom first) of the cloud band, 3-7 km above the radius: the view's middle is 4 km up.
  int cloudy = 0, ground = 0;
  for (int x = 0; x < 400; x += 4) {
    for (int y = 150 - 21; y < 150 + 64; y += 4) {
      const uint8_t* p = out.At(x, y);
      if (p[0] > 150 && p[1] > 170) ++cloudy;  // the sky around is deep blue
    }
    const uint8_t* low = out.At(x, 2);  // 4 km below the radius: always ground
    EXPECT_FALSE(Magenta(low));
    if (low[2] < low[0] + 30) ++ground;  // fogged a little, but still earth-coloured
  }
  EXPECT_GT(cloudy, 20) << "white clouds in their band";
  EXPECT_EQ(ground, 100);
}

TEST_F(PlanetLook, StartBodyFromAfarSkyFadesIntoSpace) {
  const Planet& verda = *loader.planets.Find(AssetLoader::startBodyName);
  // The whole outline as one chunk, as the scaled-space copy and the map build it.
  std::vector<Mesh> chunks{Chunk(verda, 0, 1, kTau * verda.Radius() / verda.data.BASE_DATA.mapResolution)};
  const float r = static_cast<float>(verda.Radius());
  const float top = r + static_cast<float>(verda.data.ATMOSPHERE_DATA.GRADIENT.gradientHeight);
  Image out = Draw(verda, chunks, {0, 0}, 2.2f * top, 400, 400, 0);
  Save(out, "verda_far");

  const float perPixel = 2.2f * top / 400;
  auto at = [&](float metres) { return out.At(200, 200 + static_cast<int>(std::lround(metres / perPixel))); };
  const uint8_t* interior = at(0.5f * r);
  EXPECT_FALSE(Magenta(interior));
  EXPECT_GT(interior[0] + interior[1] + interior[2], 150) << "the cut-away interior shows from afar";
  // Round a circle inside the body the picture is the same all the way: no rays from the slope
  // shading of the ground line being smeared towards the centre.
  int darkest = 765, brightest = 0;
  for (int k = 0; k < 96; ++k) {
    const double a = kTau * k / 96;
    const float d = 0.7f * r / perPixel;
    const uint8_t* p = out.At(200 + static_cast<int>(d * std::cos(a)), 200 + static_cast<int>(d * std::sin(a)));
    darkest = std::min(darkest, p[0] + p[1] + p[2]);
    brightest = std::max(brightest, p[0] + p[1] + p[2]);
  }
  EXPECT_LT(brightest - darkest, 45);
  // Sky: bright just above the surface, darker on the way up, black beyond.
  const uint8_t* low = at(r + 0.15f * (top - r));
  const uint8_t* mid = at(r + 0.6f * (top - r));
  const uint8_t* space = at(top * 1.05f);
  EXPECT_GT(low[2], 150);
  EXPECT_LT(mid[2], low[2] - 40);
  EXPECT_LT(space[0] + space[1] + space[2], 6);
}

TEST_F(PlanetLook, EveryBodyDrawsFromAfar) {
  for (size_t i = 0; i < loader.planets.size(); ++i) {
    const Planet& p = *loader.planets.Find(loader.planets.KeyAt(i));
    SCOPED_TRACE(p.Name());
    ASSERT_TRUE(p.terrainMaterial || p.atmosphereMaterial);  // the star is its glow alone
    const int resolution = std::max(64, p.data.BASE_DATA.mapResolution);
    std::vector<Mesh> chunks;
    if (p.terrainMaterial) chunks.push_back(Chunk(p, 0, 1, kTau * p.Radius() / resolution));
    const float r = static_cast<float>(p.Radius());
    const float top = p.data.hasAtmosphere ? r + static_cast<float>(p.data.ATMOSPHERE_DATA.GRADIENT.gradientHeight) : r;
    Image out = Draw(p, chunks, {0, 0}, 2.4f * top, 160, 160, 0);
    Save(out, "far_" + p.Name());
    for (float f : {0.0f, 0.4f, 0.8f}) {
      const uint8_t* px = out.At(80, 80 + static_cast<int>(f * r / (2.4f * top) * 160));
      EXPECT_FALSE(Magenta(px)) << f;
      EXPECT_GT(px[0] + px[1] + px[2], 60) << "lit at " << f << " of the radius";
    }
    if (!p.terrainMaterial) continue;
    // Close up, 100 m high, local up at the top, the ground line across the middle.
    const double size = 1.0 / (50 << (p.data.TERRAIN_DATA.DETAIL_LEVELS.size() - 1));
    const double from = 0.1;
    std::vector<Mesh> near{Chunk(p, from, size, p.data.TERRAIN_DATA.DETAIL_LEVELS.back().verticeSize)};
    const Vec3 ground = near[0].vertices[near[0].vertices.size() / 2];
    camera.rotation = static_cast<float>(std::atan2(ground.y, ground.x) * 57.29578 - 90);
    Image close = Draw(p, near, ground.xy(), 100, 200, 150, 100);
    Save(close, "near_" + p.Name());
    camera.rotation = 0;
    const uint8_t* px = close.At(100, 60);  // 10 m down
    EXPECT_FALSE(Magenta(px));
    EXPECT_GT(px[0] + px[1] + px[2], 60) << "lit ground close up";
  }
}

// Where the cloud band is out of sight the start body's sky draws with the cloudless material, and
// its picture is the full shader's; views that touch the band keep the full one.
TEST_F(PlanetLook, StartBodySkyDropsTheCloudReadOnlyWhereTheBandIsOutOfSight) {
  Planet& verda = *loader.planets.Find(AssetLoader::startBodyName);
  ASSERT_TRUE(verda.atmosphereMaterial && verda.clearAtmosphereMaterial);
  verda.atmosphereMaterial->SetFloat("_RimVertices", kRimVertices);
  verda.atmosphereMaterial->SetFloat("_PosX", 0.3f);
  Mesh disc = AtmosphereDisc(verda);
  AtmosphereRenderer sky;
  sky.mesh = std::shared_ptr<Mesh>(&disc, [](Mesh*) {});
  sky.withClouds = verda.atmosphereMaterial;
  sky.withoutClouds = verda.clearAtmosphereMaterial;
  std::tie(sky.cloudLow, sky.cloudHigh) = verda.CloudBand();
  const auto& clouds = verda.data.ATMOSPHERE_DATA.CLOUDS;
  const float r = static_cast<float>(verda.Radius());
  const float start = r + clouds.startHeight, end = start + clouds.height;
  auto draw = [&](const std::shared_ptr<Material>& forced, const std::shared_ptr<Material>** chosen) {
    DrawList list;
    list.view = camera.Bounds();
    sky.Draw(list, Mat4{});
    if (chosen) *chosen = sky.material == sky.withClouds ? &sky.withClouds : &sky.withoutClouds;
    if (forced) {
      list.Clear();
      MeshRenderer plain;
      plain.mesh = sky.mesh;
      plain.material = forced;
      plain.Draw(list, Mat4{});
    }
    list.End();
    return Render(list);
  };
  struct View {
    const char* name;
    float y, height;  // centre above the body's centre, metres shown
    bool clouds;
  };
  // The disc's rim is a polygon, so the renderer's bound on the radial set reaches a little past
  // the band (about 24 m at this radius with 256 rim vertices): the near views keep 40 m clear of it.
  const View views[] = {
      {"the pad", r + 40, 80, false},
      {"just under the band", start - 100, 60, false},
      {"across the band's floor", start, 2000, true},
      {"inside the band", (start + end) / 2, 2000, true},
      {"across its top", end, 2000, true},
      {"just over it", end + 70, 60, false},
      {"high sky", end + 20000, 3000, false},
  };
  int cloudiest = 0;
  for (const View& v : views) {
    SCOPED_TRACE(v.name);
    target = RenderTarget::Create(160, 90);
    camera.pixelWidth = 160;
    camera.pixelHeight = 90;
    camera.orthographicSize = v.height / 2;
    camera.position = {0, v.y, -10};
    const std::shared_ptr<Material>* chosen = nullptr;
    const Image picked = draw(nullptr, &chosen);
    EXPECT_EQ(chosen == &sky.withClouds, v.clouds);
    const Image full = draw(verda.atmosphereMaterial, nullptr);
    const Image clear = draw(verda.clearAtmosphereMaterial, nullptr);
    int worst = 0, cloudy = 0;
    for (size_t i = 0; i < full.pixels.size(); ++i) {
      worst = std::max(worst, std::abs(picked.pixels[i] - full.pixels[i]));
      cloudy = std::max(cloudy, std::abs(clear.pixels[i] - full.pixels[i]));
    }
    EXPECT_LE(worst, 1);
    // The band is where the renderer thinks it is: the cloudless picture differs only across it.
    if (v.clouds)
      cloudiest = std::max(cloudiest, cloudy);
    else
      EXPECT_LE(cloudy, 1);
  }
  EXPECT_GT(cloudiest, 8);
}

// With no camera view the full material is kept, and a body whose clouds are invisible never reads them.
TEST(AtmosphereRenderer, KeepsTheCloudsWithoutAViewAndDropsAnInvisibleBand) {
  AtmosphereRenderer sky;
  sky.mesh = std::make_shared<Mesh>(AtmosphereDiscOfRadius(1));
  sky.cloudLow = 0.5f;
  sky.cloudHigh = 0.6f;
  EXPECT_TRUE(sky.CloudsMayShow(std::nullopt, Mat4{}));
  ViewBounds behind;
  behind.perspective = true;
  behind.eyeZ = 5;  // the disc at z 0 is behind this eye
  behind.halfWidth = behind.halfHeight = 0.01f;
  EXPECT_TRUE(sky.CloudsMayShow(behind, Mat4{}));
  sky.cloudLow = 1;
  sky.cloudHigh = 0;
  EXPECT_FALSE(sky.CloudsMayShow(std::nullopt, Mat4{}));
}

}  // namespace
}  // namespace apsis::engine::testing
