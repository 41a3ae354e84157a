/*
 * Checks how a planet's definition turns into shader parameters while AssetLoader loads it. The
 * fixture writes one body, Rock, with round numbers, so each expected value can be worked out by
 * hand. A material is built only when its fragment shader is present, so the first test writes
 * stub shaders, and the second names shaders that do not exist and expects null materials without
 * any error.
 */
#include <gtest/gtest.h>

#include "planet_test_support.hpp"

namespace apsis {
namespace {

#define M "\xE2\x97\x8F"

class Materials : public testing::PlanetFolders {
 protected:
  // Rock is both the only body and the start body. Textures and fog are left out, which lets the
  // test see what the parameters become without them.
  void SetUp() override {
    PlanetFolders::SetUp();
    AssetLoader::startBodyName = "Rock";
    Write(BuiltIn("Rock"),
          M "BASE_DATA" M "{\"name\": \"Rock\", \"radius\": 1000, \"gravity\": 1}"
          M "TERRAIN_DATA" M "{\"TERRAIN_TEXTURE_DATA\": {\"surfaceTextureSizeA\": {\"x\": 30, \"y\": 15},"
          " \"surfaceLayerSize\": 40, \"shadowHeight\": 250, \"minFade\": 0.3}}"
          M "ATMOSPHERE_DATA" M "{\"GRADIENT\": {\"gradientHeight\": 500}, \"CLOUDS\": {\"startHeight\": 100,"
          " \"height\": 300, \"repeatX\": 7}}");
  }
};

TEST_F(Materials, ParametersComeFromTheDefinition) {
  // A trivial shader body is enough, since the test reads the material's stored parameters and
  // draws nothing.
  Write(root / "data" / "Shaders" / "terrain.frag", "void main() {}\n");
  Write(root / "data" / "Shaders" / "atmosphere.frag", "void main() {}\n");
  AssetLoader loader;
  loader.LoadAssets();
  const Planet& rock = *loader.planets.Find("Rock");
  ASSERT_TRUE(rock.terrainMaterial && rock.atmosphereMaterial);
  const auto& t = *rock.terrainMaterial;
  EXPECT_EQ(t.GetVector("_RepeatA").x, 209);  // whole tiles: 2 pi 1000 / 30 = 209.4
  // Only the horizontal repeat is cut to whole tiles; the vertical one keeps its fraction, 66.67.
  EXPECT_FLOAT_EQ(t.GetVector("_RepeatA").y, 1000.0f / 15);
  // Sizes are stored as radius over length: 1000 / 40 = 25 here, and 1000 / 250 = 4 for the
  // shadow.
  EXPECT_FLOAT_EQ(t.GetFloat("_SurfaceSize"), 25);
  EXPECT_FLOAT_EQ(t.GetFloat("_ShadowSize"), 4);
  EXPECT_FLOAT_EQ(t.GetFloat("_Min"), 0.3f);
  EXPECT_EQ(t.GetColor("_Fog"), (engine::Color{0, 0, 0, 0}));
  const auto& a = *rock.atmosphereMaterial;
  // The 1500 is radius 1000 plus gradientHeight 500. The 1600 in the next line adds the cloud
  // startHeight of 100.
  EXPECT_FLOAT_EQ(a.GetFloat("_GradientMultiplier"), 2);     // 1500 / 500 - 1
  EXPECT_FLOAT_EQ(a.GetFloat("_CloudStartY"), 2.2f);         // 1600 / 500 - 1
  EXPECT_FLOAT_EQ(a.GetFloat("_CloudSizeY"), 5);             // 1500 / 300
  EXPECT_FLOAT_EQ(a.GetFloat("_CloudSizeX"), 7);
  EXPECT_EQ(a.GetTexture("_GradientTex"), nullptr);          // "None" names no texture
}

TEST_F(Materials, NoShaderNoMaterialAndNoComplaint) {
  AssetLoader::terrainShaderName = "missing-terrain";
  AssetLoader::atmosphereShaderName = "missing-atmosphere";
  AssetLoader loader;
  loader.LoadAssets();
  // These names are static and the fixture restores only startBodyName, so they are set back by
  // hand; otherwise later tests would find no shaders.
  AssetLoader::terrainShaderName = "terrain";
  AssetLoader::atmosphereShaderName = "atmosphere";
  EXPECT_EQ(loader.planets.Find("Rock")->terrainMaterial, nullptr);
  EXPECT_EQ(loader.planets.Find("Rock")->atmosphereMaterial, nullptr);
  EXPECT_TRUE(errors.empty()) << ::testing::PrintToString(errors);
}

}  // namespace
}  // namespace apsis
