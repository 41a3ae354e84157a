/*
 * Turns the text of a planet file into a PlanetData and back, and blends values between the keys
 * of its two gradients. Reading cuts the text at its circle markers, finds the body that follows a
 * section's name, parses it as a JSON object and lets a field table copy the members into a record
 * that starts from its defaults. Writing goes the other way, from the records to marked sections
 * in a fixed order. The field tables are shared by all calls and do not change once built. The
 * gradient lookups work on a loaded record and expect its keys in ascending order.
 */
#include "planets/planet_data.hpp"

#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/json_fields.hpp"

namespace apsis {

using engine::Json;
using engine::JsonFields;

// The tables of every section, inner records first.
static const JsonFields<SerializableColor>& JsonFieldsOf(const SerializableColor*) {
  // The pointer parameter is a type tag that picks the overload, so callers can pass a null
  // pointer and nothing here reads through it. The table is a function-local static: it is built
  // on the first call, and the returned reference stays valid for later ones.
  static const auto table = JsonFields<SerializableColor>()
                                .Field("r", &SerializableColor::r)
                                .Field("g", &SerializableColor::g)
                                .Field("b", &SerializableColor::b);
  return table;
}

static const JsonFields<MyVector2>& JsonFieldsOf(const MyVector2*) {
  static const auto table = JsonFields<MyVector2>().Field("x", &MyVector2::x).Field("y", &MyVector2::y);
  return table;
}

static const JsonFields<PlanetData::BasicModule>& JsonFieldsOf(const PlanetData::BasicModule*) {
  using M = PlanetData::BasicModule;
  static const auto table = JsonFields<M>()
                                .Field("name", &M::name)
                                .Field("radius", &M::radius)
                                .Field("gravity", &M::gravity)
                                .Field("timewarpHeight", &M::timewarpHeight)
                                .Field("mapColor", &M::mapColor)
                                .Field("mapResolution", &M::mapResolution)
                                .Field("hideNameMultiplier", &M::hideNameMultiplier);
  return table;
}

static const JsonFields<PlanetData::AtmosphereModule::Physics>& JsonFieldsOf(
    const PlanetData::AtmosphereModule::Physics*) {
  using M = PlanetData::AtmosphereModule::Physics;
  static const auto table =
      JsonFields<M>().Field("height", &M::height).Field("density", &M::density).Field("curve", &M::curve);
  return table;
}

static const JsonFields<PlanetData::AtmosphereModule::Gradient>& JsonFieldsOf(
    const PlanetData::AtmosphereModule::Gradient*) {
  using M = PlanetData::AtmosphereModule::Gradient;
  static const auto table = JsonFields<M>()
                                .Field("positionZ", &M::positionZ)
                                .Field("gradientHeight", &M::gradientHeight)
                                .Field("gradientTexture", &M::gradientTexture);
  return table;
}

static const JsonFields<PlanetData::AtmosphereModule::Clouds>& JsonFieldsOf(
    const PlanetData::AtmosphereModule::Clouds*) {
  using M = PlanetData::AtmosphereModule::Clouds;
  static const auto table = JsonFields<M>()
                                .Field("cloudTexture", &M::cloudTexture)
                                .Field("startHeight", &M::startHeight)
                                .Field("height", &M::height)
                                .Field("repeatX", &M::repeatX)
                                .Field("alpha", &M::alpha)
                                .Field("cloudVelocity", &M::cloudVelocity);
  return table;
}

static const JsonFields<PlanetData::AtmosphereModule::SerializableGradient::Key>& JsonFieldsOf(
    const PlanetData::AtmosphereModule::SerializableGradient::Key*) {
  using M = PlanetData::AtmosphereModule::SerializableGradient::Key;
  static const auto table = JsonFields<M>()
                                .Field("r", &M::r)
                                .Field("g", &M::g)
                                .Field("b", &M::b)
                                .Field("a", &M::a)
                                .Field("distance", &M::distance);
  return table;
}

static const JsonFields<PlanetData::AtmosphereModule::SerializableGradient>& JsonFieldsOf(
    const PlanetData::AtmosphereModule::SerializableGradient*) {
  using M = PlanetData::AtmosphereModule::SerializableGradient;
  static const auto table = JsonFields<M>().Field("keys", &M::keys);
  return table;
}

static const JsonFields<PlanetData::AtmosphereModule>& JsonFieldsOf(const PlanetData::AtmosphereModule*) {
  using M = PlanetData::AtmosphereModule;
  static const auto table = JsonFields<M>()
                                .Field("PHYSICS", &M::PHYSICS)
                                .Field("GRADIENT", &M::GRADIENT)
                                .Field("CLOUDS", &M::CLOUDS)
                                .Field("FOG", &M::FOG);
  return table;
}

static const JsonFields<PlanetData::FrontLayer>& JsonFieldsOf(const PlanetData::FrontLayer*) {
  using M = PlanetData::FrontLayer;
  static const auto table = JsonFields<M>()
                                .Field("frontLayerTexture", &M::frontLayerTexture)
                                .Field("cutout", &M::cutout)
                                .Field("extraRadius", &M::extraRadius)
                                .Field("transitionStart", &M::transitionStart)
                                .Field("transitionDistance", &M::transitionDistance);
  return table;
}

static const JsonFields<PlanetData::TerrainModule::TerrainTexture>& JsonFieldsOf(
    const PlanetData::TerrainModule::TerrainTexture*) {
  using M = PlanetData::TerrainModule::TerrainTexture;
  static const auto table = JsonFields<M>()
                                .Field("planetTexture", &M::planetTexture)
                                .Field("planetTextureCutout", &M::planetTextureCutout)
                                .Field("surfaceTextureA", &M::surfaceTextureA)
                                .Field("surfaceTextureSizeA", &M::surfaceTextureSizeA)
                                .Field("surfaceTextureB", &M::surfaceTextureB)
                                .Field("surfaceTextureSizeB", &M::surfaceTextureSizeB)
                                .Field("terrainTexture", &M::terrainTexture)
                                .Field("terrainTextureSize", &M::terrainTextureSize)
                                .Field("surfaceLayerSize", &M::surfaceLayerSize)
                                .Field("minFade", &M::minFade)
                                .Field("maxFade", &M::maxFade)
                                .Field("shadowIntensity", &M::shadowIntensity)
                                .Field("shadowHeight", &M::shadowHeight);
  return table;
}

static const JsonFields<PlanetData::TerrainModule::DetailLevel>& JsonFieldsOf(
    const PlanetData::TerrainModule::DetailLevel*) {
  using M = PlanetData::TerrainModule::DetailLevel;
  static const auto table =
      JsonFields<M>().Field("loadDistance", &M::loadDistance).Field("verticeSize", &M::verticeSize);
  return table;
}

static const JsonFields<PlanetData::TerrainModule>& JsonFieldsOf(const PlanetData::TerrainModule*) {
  using M = PlanetData::TerrainModule;
  static const auto table = JsonFields<M>()
                                .Field("TERRAIN_TEXTURE_DATA", &M::TERRAIN_TEXTURE_DATA)
                                .Field("terrainFromula", &M::terrainFromula)
                                .Field("textureFormula", &M::textureFormula)
                                .Field("DETAIL_LEVELS", &M::DETAIL_LEVELS);
  return table;
}

static const JsonFields<PlanetData::OrbitModule>& JsonFieldsOf(const PlanetData::OrbitModule*) {
  using M = PlanetData::OrbitModule;
  static const auto table = JsonFields<M>()
                                .Field("parent", &M::parent)
                                .Field("orbitHeight", &M::orbitHeight)
                                .Field("multiplierSOI", &M::multiplierSOI)
                                .Field("orbitLineResolution", &M::orbitLineResolution);
  return table;
}

static const JsonFields<PlanetData::ColorGradingGradient::Key>& JsonFieldsOf(
    const PlanetData::ColorGradingGradient::Key*) {
  using M = PlanetData::ColorGradingGradient::Key;
  static const auto table = JsonFields<M>()
                                .Field("height", &M::height)
                                .Field("shadowIntensity", &M::shadowIntensity)
                                .Field("hueShift", &M::hueShift)
                                .Field("saturation", &M::saturation)
                                .Field("contrast", &M::contrast)
                                .Field("red", &M::red)
                                .Field("green", &M::green)
                                .Field("blue", &M::blue);
  return table;
}

static const JsonFields<PlanetData::ColorGradingGradient>& JsonFieldsOf(const PlanetData::ColorGradingGradient*) {
  using M = PlanetData::ColorGradingGradient;
  static const auto table = JsonFields<M>().Field("keys", &M::keys);
  return table;
}

namespace {

constexpr std::string_view kMarker = "\xE2\x97\x8F";  // U+25CF BLACK CIRCLE

// Cuts the text at every circle, so names and bodies alternate: "●A●{}" gives "", "A" and "{}".
// The pieces are views into the text, which must outlive them.
std::vector<std::string_view> SplitAtMarkers(std::string_view text) {
  std::vector<std::string_view> pieces;
  size_t start = 0;
  for (;;) {
    size_t at = text.find(kMarker, start);
    if (at == std::string_view::npos) break;
    pieces.push_back(text.substr(start, at - start));
    start = at + kMarker.size();
  }
  // The rest after the last marker is added even when it is empty, so the result holds at least
  // one piece and FromJson may call front() on it.
  pieces.push_back(text.substr(start));
  return pieces;
}

// The body after the first piece named `name`, or nullopt when no piece is.
std::optional<std::string_view> SectionBody(const std::vector<std::string_view>& pieces, std::string_view name) {
  // The comparison is exact, so a name with a space beside it does not match. When a section
  // appears twice, the first one is used.
  for (size_t i = 0; i < pieces.size(); ++i) {
    if (pieces[i] != name) continue;
    // A name in last place has no closing circle and no body, as in a text that ends with
    // "●ORBIT_DATA". Throwing here also keeps pieces[i + 1] in range.
    if (i + 1 == pieces.size()) throw PlanetDataError("section " + std::string(name) + ": marker without a body");
    return pieces[i + 1];
  }
  return std::nullopt;
}

Json ParseSection(std::string_view name, std::string_view body) {
  std::string error;
  auto json = engine::ParseJson(body, &error);
  if (!json) throw PlanetDataError("section " + std::string(name) + ": " + error);
  if (!json->is_object()) throw PlanetDataError("section " + std::string(name) + ": not a JSON object");
  return *json;
}

// Index of the first key at or above `value`, with the ends clamped; the caller interpolates
// between index - 1 and index.
template <typename Keys, typename Pos>
size_t UpperKey(const Keys& keys, float value, Pos pos) {
  // Starting at 1 keeps index - 1 valid, and the bound stops at the last key. There must be at
  // least two keys: with none, size() - 1 would wrap round to a huge number. For keys at 0, 10 and
  // 20, a value of 15 gives 2 and a value of 10 gives 1.
  size_t k = 1;
  while (k < keys.size() - 1 && pos(keys[k]) < value) ++k;
  return k;
}

// Where v lies between a and b, as a share from 0 to 1: 15 between 10 and 20 gives 0.5, and 25
// gives 1.
float InverseLerp(float a, float b, float v) {
  // Two keys at the same position would divide by zero; 0 picks the first of them.
  if (a == b) return 0;
  return std::clamp((v - a) / (b - a), 0.0f, 1.0f);
}

float Lerp(float a, float b, float t) { return a + (b - a) * t; }

// A section's record, its problems named from the section ("CLOUDS.alpha" under ATMOSPHERE_DATA).
template <typename M>
M ReadSection(std::string_view name, std::string_view body, engine::JsonRead& report) {
  // The record starts from its member defaults, and a member of the wrong kind keeps its default
  // and is listed in report.
  M module;
  // The null pointer just selects the table for M. The section name is passed as the prefix of a
  // problem's place, which the validation later splits off at the first dot.
  JsonFieldsOf(static_cast<const M*>(nullptr)).Read(ParseSection(name, body), module, report, std::string(name));
  return module;
}

}  // namespace

PlanetData PlanetData::FromJson(std::string_view jsonData) {
  engine::JsonRead report;
  return FromJson(jsonData, report);
}

// Cuts the whole text once and then looks up each section by name, which is why their order in the
// file does not matter. An error in one section leaves no partial result, since data is a local.
PlanetData PlanetData::FromJson(std::string_view jsonData, engine::JsonRead& report) {
  auto pieces = SplitAtMarkers(jsonData);
  PlanetData data;
  auto base = SectionBody(pieces, "BASE_DATA");
  // Without a BASE_DATA marker the text before the first circle is taken as the base section, so a
  // file that is one plain JSON object loads as a body with base data alone.
  data.BASE_DATA = ReadSection<BasicModule>("BASE_DATA", base ? *base : pieces.front(), report);
  auto optional = [&](const char* name, auto& module, bool& present) {
    if (auto body = SectionBody(pieces, name)) {
      module = ReadSection<std::decay_t<decltype(module)>>(name, *body, report);
      present = true;
    }
  };
  optional("ATMOSPHERE_DATA", data.ATMOSPHERE_DATA, data.hasAtmosphere);
  optional("FRONT_LAYER", data.FRONT_LAYER, data.hasFrontLayer);
  optional("POST_PROCESSING", data.POST_PROCESSING, data.hasPostProcessing);
  optional("TERRAIN_DATA", data.TERRAIN_DATA, data.hasTerrain);
  optional("ORBIT_DATA", data.ORBIT_DATA, data.hasOrbitData);
  return data;
}

// Writes sections that FromJson can read again: the text opens with a circle, so its first piece
// is empty and the names fall on the odd pieces. The blank space around a body is allowed by JSON.
std::string PlanetData::ToJson() const {
  std::string out;
  auto section = [&](const char* name, const auto& module) {
    out += kMarker;
    out += name;
    out += kMarker;
    out += '\n';
    out += engine::DumpJson(engine::WriteJsonValue(module), true);
    out += "\n\n";
  };
  section("BASE_DATA", BASE_DATA);
  if (hasAtmosphere) section("ATMOSPHERE_DATA", ATMOSPHERE_DATA);
  if (hasFrontLayer) section("FRONT_LAYER", FRONT_LAYER);
  if (hasTerrain) section("TERRAIN_DATA", TERRAIN_DATA);
  if (hasOrbitData) section("ORBIT_DATA", ORBIT_DATA);
  if (hasPostProcessing) section("POST_PROCESSING", POST_PROCESSING);
  return out;
}

// Blends the colours of the two keys around a distance and holds the end colours beyond them. With
// keys at 100 and 300 whose alpha is 0 and 1, a distance of 150 gives t = 0.25 and alpha 0.25.
Color PlanetData::AtmosphereModule::SerializableGradient::Evaluate(float distance) const {
  if (keys.empty()) return {0, 0, 0, 0};
  // NaN fails the comparisons below and would end up in every channel of the colour, so it gets
  // the first key's colour.
  if (keys.size() == 1 || std::isnan(distance)) return keys.front().GetColor();
  // After the two end tests the distance lies strictly between the first and the last key, and the
  // list has at least two, as UpperKey needs.
  if (distance >= keys.back().distance) return keys.back().GetColor();
  if (distance <= keys.front().distance) return keys.front().GetColor();
  size_t k = UpperKey(keys, distance, [](const Key& key) { return key.distance; });
  const Key& a = keys[k - 1];
  const Key& b = keys[k];
  float t = InverseLerp(a.distance, b.distance, distance);
  return {Lerp(a.r, b.r, t), Lerp(a.g, b.g, t), Lerp(a.b, b.b, t), Lerp(a.a, b.a, t)};
}

PlanetData::ColorGradingGradient::Key PlanetData::ColorGradingGradient::Key::Lerp(const Key& a, const Key& b,
                                                                                  float time) {
  float t = std::clamp(time, 0.0f, 1.0f);
  Key key;
  // The result is a set of values, not a place in the list, so its height is 0 and says nothing of
  // the height asked for. Evaluate's end cases return a stored key with its own height.
  key.height = 0;
  // The apsis:: prefix is needed: inside this class a plain Lerp would find the static member of
  // the same name, which takes keys.
  key.shadowIntensity = apsis::Lerp(a.shadowIntensity, b.shadowIntensity, t);
  key.hueShift = apsis::Lerp(a.hueShift, b.hueShift, t);
  key.saturation = apsis::Lerp(a.saturation, b.saturation, t);
  key.contrast = apsis::Lerp(a.contrast, b.contrast, t);
  key.red = apsis::Lerp(a.red, b.red, t);
  key.green = apsis::Lerp(a.green, b.green, t);
  key.blue = apsis::Lerp(a.blue, b.blue, t);
  return key;
}

// Takes the same steps as the fog gradient, for whole keys. With keys at 0 and 1000 whose
// saturation is 1 and 0, a height of 250 gives 0.75.
PlanetData::ColorGradingGradient::Key PlanetData::ColorGradingGradient::Evaluate(float height) const {
  if (keys.empty()) return Key::Default();
  if (keys.size() == 1 || std::isnan(height)) return keys.front();
  if (height >= keys.back().height) return keys.back();
  if (height <= keys.front().height) return keys.front();
  size_t k = UpperKey(keys, height, [](const Key& key) { return key.height; });
  return Key::Lerp(keys[k - 1], keys[k], InverseLerp(keys[k - 1].height, keys[k].height, height));
}

}  // namespace apsis
