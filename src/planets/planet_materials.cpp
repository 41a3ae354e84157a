/*
 * Builds the terrain and atmosphere materials of a body from its planet file's values, and derives
 * two things from the same atmosphere data: the pixels of the gradient picture and the range the
 * clouds fill. Many lengths are turned into ratios against the radius or the gradient height
 * before the shaders get them. The cloudless atmosphere material copies from the ordinary one, so
 * that one must exist first. A missing shader gives a null material instead of an error.
 */
#include <algorithm>
#include <cmath>

#include "planets/asset_loader.hpp"
#include "planets/planet.hpp"

namespace apsis {

namespace {

// Ground, strata and cloud pictures repeat thousands of times round a body: they wrap, and
// mipmaps keep them from shimmering when seen from afar.
std::shared_ptr<engine::Texture> Tiled(std::shared_ptr<engine::Texture> texture) {
  if (texture) {
    texture->SetWrap(engine::TextureWrap::Repeat);
    texture->SetFilter(engine::TextureFilter::Trilinear);
  }
  return texture;
}

}  // namespace

// Repeats round the body and along its radius. A radius of 1000 and a size of 100 by 50 give
// 62.83, cut to 62, and 20.
engine::Vec4 Planet::ToRepeat(MyVector2 size) const {
  float around = static_cast<float>(Radius()) * 3.1415927f * 2 / size.x;
  float down = static_cast<float>(Radius()) / size.y;
  // A whole number of repeats lets the wrapped picture meet itself after a full turn. A size.x of
  // zero divides to infinity, which becomes 0 here.
  return {std::isfinite(around) ? std::trunc(around) : 0.0f, down, 0, 0};
}

std::shared_ptr<engine::Material> Planet::CreateTerrainMaterial(AssetLoader& loader) const {
  auto shader = loader.TerrainShader();
  if (!shader) return nullptr;
  auto material = engine::Material::Create(shader);
  const auto& t = data.TERRAIN_DATA.TERRAIN_TEXTURE_DATA;
  float radius = static_cast<float>(Radius());
  material->name() = Name() + " Terrain";
  material->SetTexture("_PlanetTexture", loader.ToTexture(t.planetTexture));
  material->SetTexture("_TextureA", Tiled(loader.ToTexture(t.surfaceTextureA)));
  material->SetTexture("_TextureB", Tiled(loader.ToTexture(t.surfaceTextureB)));
  material->SetTexture("_TextureTerrain", Tiled(loader.ToTexture(t.terrainTexture)));
  material->SetVector("_RepeatA", ToRepeat(t.surfaceTextureSizeA));
  material->SetVector("_RepeatB", ToRepeat(t.surfaceTextureSizeB));
  material->SetVector("_RepeatTerrain", ToRepeat(t.terrainTextureSize));
  material->SetFloat("_SurfaceSize", radius / t.surfaceLayerSize);
  material->SetFloat("_Min", t.minFade);
  material->SetFloat("_Max", t.maxFade);
  material->SetFloat("_ShadowIntensity", t.shadowIntensity);
  material->SetFloat("_ShadowSize", radius / t.shadowHeight);
  material->SetFloat("_PlanetTextureCutout", t.planetTextureCutout);
  material->SetColor("_Fog", {0, 0, 0, 0});
  return material;
}

std::shared_ptr<engine::Material> Planet::CreateAtmosphereMaterial(AssetLoader& loader) const {
  auto shader = loader.AtmosphereShader();
  if (!shader) return nullptr;
  auto material = engine::Material::Create(shader);
  const auto& a = data.ATMOSPHERE_DATA;
  double gradientHeight = a.GRADIENT.gradientHeight;
  material->name() = Name() + " Atmosphere";
  auto gradient = loader.ToTexture(a.GRADIENT.gradientTexture);
  if (gradient) gradient->SetWrap(engine::TextureWrap::Clamp);
  material->SetTexture("_GradientTex", gradient);
  // This reduces to radius / gradientHeight: with 1000 and 250 it is 5 - 1 = 4. A cloud start of
  // 50 makes _CloudStartY 4.2 in the same way.
  material->SetFloat("_GradientMultiplier", static_cast<float>((Radius() + gradientHeight) / gradientHeight) - 1);
  material->SetTexture("_CouldTex", Tiled(loader.ToTexture(a.CLOUDS.cloudTexture)));  // the shader spells it so
  material->SetFloat("_CloudStartY",
                     static_cast<float>((Radius() + a.CLOUDS.startHeight + gradientHeight) / gradientHeight) - 1);
  material->SetFloat("_CloudSizeY", static_cast<float>(Radius() + gradientHeight) / a.CLOUDS.height);
  material->SetFloat("_CloudSizeX", a.CLOUDS.repeatX);
  material->SetFloat("_Alpha", a.CLOUDS.alpha);
  return material;
}

std::shared_ptr<engine::Material> Planet::CreateClearAtmosphereMaterial(AssetLoader& loader) const {
  auto shader = loader.ClearAtmosphereShader();
  if (!shader || !atmosphereMaterial) return nullptr;
  auto material = engine::Material::Create(shader);
  material->name() = Name() + " Atmosphere (no clouds)";
  // The gradient and its multiplier are taken over as they are, so both looks share the same sky.
  material->SetTexture("_GradientTex", atmosphereMaterial->GetTexture("_GradientTex"));
  material->SetFloat("_GradientMultiplier", atmosphereMaterial->GetFloat("_GradientMultiplier"));
  return material;
}

std::shared_ptr<const engine::Image> Planet::ReadAtmosphereGradient(const AssetLoader& loader) const {
  // Textures do not keep their pixels (they upload from the file), so the file is read once more.
  const auto it = loader.textures.find(data.ATMOSPHERE_DATA.GRADIENT.gradientTexture);
  if (it == loader.textures.end()) return nullptr;
  auto image = engine::ReadImage(it->second.file);
  return image ? std::make_shared<const engine::Image>(std::move(*image)) : nullptr;
}

std::pair<float, float> Planet::CloudBand() const {
  const auto& a = data.ATMOSPHERE_DATA;
  // An inner edge beyond the outer one makes the band empty: no share of the disc is both above 1
  // and below 0.
  if (a.CLOUDS.alpha == 0) return {1, 0};
  // The shader's band: from start height up by the band's height, over the disc's radius.
  const double disc = Radius() + a.GRADIENT.gradientHeight;
  // With radius 1000, gradient height 250, start 50 and height 100 the band runs from 1050 / 1250
  // = 0.84 to 0.92.
  const auto inner = static_cast<float>((Radius() + a.CLOUDS.startHeight) / disc);
  const auto outer = static_cast<float>((Radius() + a.CLOUDS.startHeight + a.CLOUDS.height) / disc);
  // A negative cloud height would swap the edges, and an inverted pair stands for no clouds.
  return {std::min(inner, outer), std::max(inner, outer)};
}

}  // namespace apsis
