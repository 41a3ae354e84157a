// Stored records through their field tables: shipped files read and write back identically, and
// bad values keep their defaults with a logged line naming the place.
#include <gtest/gtest.h>

#include <string>

#include "engine/files.hpp"
#include "engine/json_fields.hpp"
#include "parts/blueprint.hpp"
#include "parts/part_data.hpp"
#include "planets/planet_data.hpp"
#include "support/log_capture.hpp"

namespace apsis {
namespace {

// A missing file fails the test by EXPECT, because ASSERT cannot be used in a function that
// returns a value. The caller then goes on with an empty text.
std::string DataText(const std::string& relative) {
  auto text = engine::files::ReadText(engine::files::DataDir() / relative);
  EXPECT_TRUE(text) << relative;
  return text.value_or("");
}

// For the planet and the part, what was read is written, read again and written again, and the two
// written texts must match. The blueprint is held to more: its text must equal the shipped file
// byte for byte.
TEST(FieldTableRoundTrip, PlanetPartAndBlueprintWriteBackWhatTheyRead) {
  engine::JsonRead report;
  const PlanetData planet = PlanetData::FromJson(DataText("Planets/Verda.txt"), report);
  EXPECT_TRUE(report.clean()) << report.First();
  // The optional sections must be present, or the round trip would pass without having covered
  // their fields.
  ASSERT_TRUE(planet.hasAtmosphere && planet.hasTerrain && planet.hasPostProcessing);
  const std::string planetText = planet.ToJson();
  EXPECT_EQ(PlanetData::FromJson(planetText), planet);
  EXPECT_EQ(PlanetData::FromJson(planetText).ToJson(), planetText);

  std::string error;
  // The same report goes on from the planet, so the clean check below covers both reads.
  const auto part = ParsePartData(DataText("Parts/Engine Spark.json"), "Engine Spark", &error, &report);
  ASSERT_TRUE(part) << error;
  EXPECT_TRUE(report.clean()) << report.First();
  const std::string partText = engine::DumpJson(engine::WriteJsonValue(*part), true);
  const auto back = ParsePartData(partText, "Engine Spark", &error, &report);
  ASSERT_TRUE(back) << error;
  EXPECT_EQ(engine::DumpJson(engine::WriteJsonValue(*back), true), partText);
  EXPECT_EQ(back->switchData.outputs.size(), part->switchData.outputs.size());
  EXPECT_EQ(back->switchData.outputs.back().type, PartData::Switch::Output::Type::Surface);
  EXPECT_NE(partText.find("\"type\": \"Hitbox\""), std::string::npos) << "enumerations keep their names";

  const std::string blueprintText = DataText("Blueprints/Lander.bp");
  const auto blueprint = Blueprint::Parse(blueprintText, &error);
  ASSERT_TRUE(blueprint) << error;
  EXPECT_FALSE(blueprint->parts.empty());
  EXPECT_EQ(blueprint->ToText(true), blueprintText);
}

TEST(FieldTableRoundTrip, AnUnknownEnumerationAndAnOversizedFloatKeepTheirDefaultsWithALine) {
  testing::LogCapture log;
  // The three bytes around each section name are the UTF-8 form of a black circle. The literals
  // are split after them because a hex escape takes in every hex digit that follows, and the B of
  // BASE_DATA and the A of ATMOSPHERE_DATA would be read as part of it.
  const PlanetData planet = PlanetData::FromJson(
      "\xE2\x97\x8F" "BASE_DATA" "\xE2\x97\x8F" R"({"name": "Tiny", "radius": 1e39, "gravity": 3})"
      "\xE2\x97\x8F" "ATMOSPHERE_DATA" "\xE2\x97\x8F" R"({"CLOUDS": {"alpha": 1e39, "repeatX": 2}})");
  EXPECT_EQ(planet.BASE_DATA.radius, 1e39) << "a double holds it";
  // The same 1e39 does not fit the float alpha. Only that member falls back to its default; its
  // neighbour repeatX is still read.
  EXPECT_EQ(planet.ATMOSPHERE_DATA.CLOUDS.alpha, PlanetData::AtmosphereModule::Clouds{}.alpha);
  EXPECT_EQ(planet.ATMOSPHERE_DATA.CLOUDS.repeatX, 2);

  std::string error;
  // type is given as a number outside the enumeration and setType by a valid name, so one falls
  // back while the other is kept.
  const auto part = ParsePartData(R"({"switchData": {"outputs": [{"code": "t", "type": 99, "setType": "PosY"}]}})",
                                  "Odd", &error);
  ASSERT_TRUE(part) << error;
  ASSERT_EQ(part->switchData.outputs.size(), 1u);
  EXPECT_EQ(part->switchData.outputs[0].type, PartData::Switch::Output::Type::Active);
  EXPECT_EQ(part->switchData.outputs[0].setType, PartData::Switch::Output::MeshSetType::PosY);

  // The planet's lines come from its loader (which names the file); the part logs its own.
  engine::JsonRead report;
  PlanetData::FromJson(R"({"name": "Tiny"})" "\xE2\x97\x8F" "ATMOSPHERE_DATA" "\xE2\x97\x8F" R"({"CLOUDS": {"alpha": 1e39}})",
                       report);
  ASSERT_EQ(report.problems().size(), 1u);
  EXPECT_EQ(report.First(), "ATMOSPHERE_DATA.CLOUDS.alpha: is out of range");
  // The count of one also shows that neither of the two planet reads above logged anything itself.
  ASSERT_EQ(log.infos.size(), 1u);
  EXPECT_EQ(log.infos[0], "part Odd: switchData.outputs[0].type: is out of range");
}

// A design is stricter than planet and part data: one bad value refuses the whole of it instead of
// leaving a default. The error must equal the reason exactly, with the index of the part at fault,
// as in parts[1] for a bad second part.
TEST(FieldTableRoundTrip, ADesignWithAValueThatDoesNotFitIsRefusedNamingThePlace) {
  struct Case {
    const char* parts;
    const char* reason;
  };
  const Case cases[] = {
      {R"([{"partName": "Capsule", "position": {"x": 1e39, "y": 0}}])", "parts[0].position.x: is out of range"},
      {R"([{"partName": "Capsule"}, {"skinId": 1.5}])", "parts[1].skinId: is not a whole number"},
      {R"([{"orientation": {"x": 1, "y": 1, "z": "up"}}])", "parts[0].orientation.z: is not a number"},
      {R"([7])", "parts[0]: is not an object"},
      {R"({"partName": "Capsule"})", "parts: is not a list"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(Blueprint::Parse(std::string(R"({"saveName": "x", "parts": )") + c.parts + "}", &error)) << c.parts;
    EXPECT_EQ(error, c.reason);
  }
}

}  // namespace
}  // namespace apsis
