/*
 * Checks the text format of planet files: sections introduced by markers, each followed by a JSON
 * object, parsed by PlanetData::FromJson and written by ToJson. Most tests parse a short text and
 * compare fields, defaults and the flags that tell which sections were present. Writing and
 * reading back must give an equal value, including for the definitions in the data folder. Errors
 * must name the section at fault. The last tests evaluate the two gradients, built from the same
 * sample text.
 */
#include "planets/planet_data.hpp"

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/files.hpp"

namespace apsis {
namespace {

// The section marker, kept as a literal of its own so that its last hex escape ends before the
// section name. In one literal with BASE_DATA, the letters B and A would be read as further hex
// digits.
#define M "\xE2\x97\x8F"

// Holds all six sections with BASE_DATA last, so a reader that relies on order fails. Many keys
// are left out on purpose, such as g and b in mapColor, to show that defaults fill the gaps.
const char* kFull =
    M "ORBIT_DATA" M "\n{\"parent\": \"Sun\", \"orbitHeight\": 5e9}\n"
    M "POST_PROCESSING" M "\n{\"keys\": [{\"height\": 0, \"red\": 0.5}, {\"height\": 1000, \"red\": 1.5, \"saturation\": 3}]}\n"
    M "TERRAIN_DATA" M "\n{\"terrainFromula\": [\"OUTPUT = Add(1)\"], \"DETAIL_LEVELS\": [{\"loadDistance\": 10, \"verticeSize\": 0.1}]}\n"
    M "FRONT_LAYER" M "\n{\"frontLayerTexture\": \"Front\", \"cutout\": 0.3, \"extraRadius\": 5}\n"
    M "ATMOSPHERE_DATA" M "\n{\"PHYSICS\": {\"height\": 30000, \"density\": 0.005, \"curve\": 10},"
    " \"FOG\": {\"keys\": [{\"r\": 1, \"g\": 0, \"b\": 0, \"a\": 0, \"distance\": 0},"
    " {\"r\": 0, \"g\": 0, \"b\": 1, \"a\": 1, \"distance\": 100}]}}\n"
    M "BASE_DATA" M "\n{\"name\": \"Home\", \"radius\": 315000, \"gravity\": 9.8, \"mapColor\": {\"r\": 0.1}}\n";

TEST(PlanetData, OnlyBaseDataIsARootWithDefaults) {
  // The unknown key "extra" is ignored and the missing gravity stays at -1. With no other marker
  // in the text, all section flags stay false.
  PlanetData d = PlanetData::FromJson(M "BASE_DATA" M "\n{\"name\": \"Star\", \"radius\": 7e6, \"extra\": 1}\n");
  EXPECT_EQ(d.BASE_DATA.name, "Star");
  EXPECT_EQ(d.BASE_DATA.radius, 7e6);
  EXPECT_EQ(d.BASE_DATA.gravity, -1);
  EXPECT_EQ(d.BASE_DATA.mapColor, SerializableColor(0.5f, 0.5f, 0.5f));
  EXPECT_FALSE(d.hasAtmosphere || d.hasTerrain || d.hasFrontLayer || d.hasOrbitData || d.hasPostProcessing);
}

TEST(PlanetData, SectionsInAnyOrderAreFoundAndWrittenCanonically) {
  PlanetData d = PlanetData::FromJson(kFull);
  ASSERT_TRUE(d.hasAtmosphere && d.hasTerrain && d.hasFrontLayer && d.hasOrbitData && d.hasPostProcessing);
  // Defaults apply per component: r comes from the text, while g and b keep 0.5.
  EXPECT_EQ(d.BASE_DATA.mapColor, SerializableColor(0.1f, 0.5f, 0.5f));
  EXPECT_EQ(d.ORBIT_DATA.parent, "Sun");
  EXPECT_EQ(d.ORBIT_DATA.multiplierSOI, 1);  // missing keys keep their defaults
  EXPECT_EQ(d.ORBIT_DATA.orbitLineResolution, 200);
  EXPECT_EQ(d.ATMOSPHERE_DATA.CLOUDS.cloudTexture, "None");
  EXPECT_EQ(d.TERRAIN_DATA.TERRAIN_TEXTURE_DATA.surfaceTextureSizeA, (MyVector2{-1, -1}));
  EXPECT_EQ(d.TERRAIN_DATA.DETAIL_LEVELS.at(0).verticeSize, 0.1f);
  EXPECT_EQ(d.FRONT_LAYER.extraRadius, 5);

  // The names below are listed in the order ToJson must use, and the position of each marker in
  // the output is collected, so sorted positions mean the sections are in that order.
  std::string out = d.ToJson();
  std::vector<size_t> at;
  for (const char* name : {"BASE_DATA", "ATMOSPHERE_DATA", "FRONT_LAYER", "TERRAIN_DATA", "ORBIT_DATA", "POST_PROCESSING"})
    at.push_back(out.find(std::string(M) + name + M));
  EXPECT_TRUE(std::is_sorted(at.begin(), at.end()));
  // A section that is not found yields npos, the largest size_t, which would sort last. With the
  // positions known to be sorted, checking the last one covers all six.
  EXPECT_EQ(at.back() == std::string::npos, false);
  EXPECT_EQ(PlanetData::FromJson(out), d);
}

TEST(PlanetData, ShippedDefinitionsReadBackEqual) {
  // An empty listing would let the loop pass without testing anything, hence the assertion that
  // follows.
  auto files = engine::files::ListFiles(engine::files::DataDir() / "Planets");
  ASSERT_FALSE(files.empty());
  for (const auto& file : files) {
    PlanetData d = PlanetData::FromJson(*engine::files::ReadText(file));
    EXPECT_EQ(PlanetData::FromJson(d.ToJson()), d) << file;
  }
}

// Spaces inside the markers stop " ORBIT_DATA " from being recognised, so no orbit is read, yet
// the basic section before it still parses.
TEST(PlanetData, MarkersAreMatchedExactly) {
  PlanetData d = PlanetData::FromJson(M "BASE_DATA" M "{\"name\": \"A\"}" M " ORBIT_DATA " M "{\"parent\": \"B\"}");
  EXPECT_FALSE(d.hasOrbitData);
  // Without any BASE_DATA marker the text before the first marker is the basic section.
  PlanetData bare = PlanetData::FromJson("{\"name\": \"Bare\"}" M "ORBIT_DATA" M "{\"parent\": \"B\"}");
  EXPECT_EQ(bare.BASE_DATA.name, "Bare");
  EXPECT_TRUE(bare.hasOrbitData);
}

// Infinity has no form in JSON, so storing 1e39 as an infinite float would break the round trip.
// Keeping the defaults 0 and 0.5 leaves values that can be written.
TEST(PlanetData, OutOfRangeNumbersKeepDefaultsSoWritingRoundTrips) {
  PlanetData d = PlanetData::FromJson(M "BASE_DATA" M "{\"mapResolution\": 1e12, \"mapColor\": {\"r\": 1e39}}");
  EXPECT_EQ(d.BASE_DATA.mapResolution, 0);
  EXPECT_EQ(d.BASE_DATA.mapColor.r, 0.5f);
  EXPECT_EQ(PlanetData::FromJson(d.ToJson()), d);
}

// Every case must throw PlanetDataError with the failing section in its message. An exception of
// another type is not caught here and fails the test.
TEST(PlanetData, BrokenSectionsThrowNamingTheSection) {
  struct Case {
    const char* text;
    const char* section;
  } cases[] = {
      {"", "BASE_DATA"},
      {M "BASE_DATA" M, "BASE_DATA"},                                  // marker with nothing after it
      {M "BASE_DATA" M "{\"name\": \"A\"", "BASE_DATA"},               // truncated
      {M "BASE_DATA" M "[1, 2]", "BASE_DATA"},                         // not an object
      {M "BASE_DATA" M "{}" M "ORBIT_DATA" M "{\"parent\": }", "ORBIT_DATA"},
      {M "BASE_DATA" M "{}" M "TERRAIN_DATA" M, "TERRAIN_DATA"},
      {M "ATMOSPHERE_DATA" M "{}", "BASE_DATA"},                       // no basic section at all
      {"\xE2\x97", "BASE_DATA"},                                       // half a marker
  };
  for (const auto& c : cases) {
    try {
      PlanetData::FromJson(c.text);
      // Reached only when FromJson returns normally, which means broken text was accepted.
      ADD_FAILURE() << "accepted: " << c.text;
    } catch (const PlanetDataError& e) {
      EXPECT_NE(std::string(e.what()).find(c.section), std::string::npos) << e.what();
    }
  }
}

TEST(PlanetData, FogGradient) {
  using Fog = PlanetData::AtmosphereModule::SerializableGradient;
  // A gradient without keys gives transparent black instead of reading a key that is not there.
  EXPECT_EQ(Fog{}.Evaluate(500), (Color{0, 0, 0, 0}));
  Fog fog = PlanetData::FromJson(kFull).ATMOSPHERE_DATA.FOG;
  // Distances outside the keys take the nearest key: -5 gives the first colour and 1e6 the last.
  EXPECT_EQ(fog.Evaluate(-5), (Color{1, 0, 0, 0}));
  EXPECT_EQ(fog.Evaluate(1e6), (Color{0, 0, 1, 1}));
  // A quarter of the way from 0 to 100, so red falls from 1 to 0.75 while blue and alpha rise from
  // 0 to 0.25.
  EXPECT_EQ(fog.Evaluate(25), (Color{0.75f, 0, 0.25f, 0.25f}));
}

TEST(PlanetData, ColorGradingGradient) {
  using Grading = PlanetData::ColorGradingGradient;
  Grading g = PlanetData::FromJson(kFull).POST_PROCESSING;
  EXPECT_EQ(g.Evaluate(0), g.keys[0]);
  EXPECT_EQ(g.Evaluate(1000), g.keys[1]);
  // The blend factor is 250 / 1000 = 0.25. Red is 0.5 + 0.25 * (1.5 - 0.5) = 0.75, and saturation
  // goes from its default 1 towards 3, giving 1.5. Contrast is in neither key and keeps 1.1. The
  // height is not blended, or it would be 250.
  Grading::Key mid = g.Evaluate(250);
  EXPECT_FLOAT_EQ(mid.red, 0.75f);
  EXPECT_FLOAT_EQ(mid.saturation, 1.5f);
  EXPECT_FLOAT_EQ(mid.contrast, 1.1f);
  EXPECT_EQ(mid.height, 0);
  EXPECT_EQ(Grading{}.Evaluate(10), Grading::Key::Default());
}

}  // namespace
}  // namespace apsis
