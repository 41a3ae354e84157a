// The terrain and atmosphere shaders on meshes laid out as the terrain chunks and the atmosphere
// disc are: ground near the surface, the terrain band deeper, sky above fading out.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/material.hpp"
#include "engine/render/mesh_renderer.hpp"
#include "engine/render/sorting_layers.hpp"
#include "render_fixture.hpp"

namespace apsis::engine::testing {
namespace {

std::shared_ptr<Texture> Solid(uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255) {
  return Texture::FromImage(Image{1, 1, 4, {r, g, b, a}});
}

TEST_F(RenderTest, TerrainAndAtmosphereShadersLayerGroundBandAndSky) {
  constexpr int kRim = 64;
  constexpr float kRadius = 3.5f;
  // Terrain: centre vertex first, then the surface, as the chunks build it.
  Mesh terrain;
  terrain.vertices.push_back({0, 0, 0});
  terrain.uv0.push_back({0, 1, 0});
  terrain.uv1.push_back({0, 0, 0});
  terrain.uv2.push_back({0, 0});
  for (int k = 0; k <= kRim; ++k) {
    const float t = static_cast<float>(k) / kRim, a = t * 6.2831853f;
    terrain.vertices.push_back({kRadius * std::cos(a), kRadius * std::sin(a), 0});
    terrain.uv0.push_back({t - 0.5f, 0, 0});
    terrain.uv1.push_back({0.5f * std::cos(a), 0.5f * std::sin(a), 0});
    terrain.uv2.push_back({0, 0});
  }
  for (int i = 0; i + 2 < static_cast<int>(terrain.vertices.size()); ++i)
    terrain.triangles.insert(terrain.triangles.end(), {0, i + 2, i + 1});
  auto ground = Material::Create("terrain");
  ASSERT_NE(ground, nullptr);
  ground->SetTexture("_TextureA", Solid(40, 160, 40));
  ground->SetTexture("_TextureB", Solid(40, 160, 40));
  ground->SetTexture("_TextureTerrain", Solid(120, 70, 30));
  ground->SetTexture("_PlanetTexture", Solid(0, 0, 0, 0));
  ground->SetVector("_RepeatA", {100, 10, 0, 0});
  ground->SetVector("_RepeatB", {100, 10, 0, 0});
  ground->SetVector("_RepeatTerrain", {100, 10, 0, 0});
  ground->SetFloat("_SurfaceSize", 10);  // the surface layer is a tenth of the radius deep
  ground->SetFloat("_Min", 0.9f);
  ground->SetFloat("_Max", 1.0f);
  ground->SetFloat("_ShadowIntensity", 0);
  ground->SetColor("_Fog", {0, 0, 0, 0});

  // Atmosphere disc to 4.5 units: (0, 0) at the centre, (k, 1) at rim vertex k.
  Mesh disc;
  disc.vertices.push_back({0, 0, 0});
  disc.uv0.push_back({0, 0, 0});
  for (int k = 0; k <= kRim; ++k) {
    const float a = static_cast<float>(k) / kRim * 6.2831853f;
    disc.vertices.push_back({4.5f * std::cos(a), 4.5f * std::sin(a), 0});
    disc.uv0.push_back({static_cast<float>(k), 1, 0});
  }
  for (int i = 0; i + 2 < static_cast<int>(disc.vertices.size()); ++i) disc.triangles.insert(disc.triangles.end(), {0, i + 2, i + 1});
  auto sky = Material::Create("atmosphere");
  ASSERT_NE(sky, nullptr);
  Image gradient{2, 1, 4, {60, 120, 255, 255, 60, 120, 255, 0}};
  sky->SetTexture("_GradientTex", Texture::FromImage(std::move(gradient)));
  sky->SetFloat("_GradientMultiplier", 3.5f);  // radius / gradient height
  sky->SetTexture("_CouldTex", Solid(255, 255, 255, 0));

  DrawList list;
  auto add = [&](Mesh& mesh, Material* m, int layer) {
    MeshRenderer r;
    r.mesh = std::shared_ptr<Mesh>(&mesh, [](Mesh*) {});
    r.material = std::shared_ptr<Material>(m, [](Material*) {});
    r.sortingLayer = layer;
    r.Draw(list, Mat4{});
  };
  add(disc, sky.get(), kSortingLayerBack);
  add(terrain, ground.get(), kSortingLayerDefault);
  list.End();
  Image out = Render(list);
  Save(out, "planet_shaders");

  ExpectPixel(out, 100, 100 + 66, 40, 160, 40, 12);  // just below the surface (0.2 units)
  ExpectPixel(out, 100, 100, 120, 70, 30, 12);       // deep: the terrain band
  ExpectPixel(out, 100 - 66, 100, 40, 160, 40, 12);  // the same on the other side
  const uint8_t* low = out.At(100, 100 + 74);        // sky just above the surface
  const uint8_t* high = out.At(100, 100 + 88);       // near the top of the atmosphere
  EXPECT_GT(low[2], 150);
  EXPECT_LT(high[2], low[2]);
  ExpectPixel(out, 100, 100 + 95, 0, 0, 0);  // space
}

}  // namespace
}  // namespace apsis::engine::testing
