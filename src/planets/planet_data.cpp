#include "planets/planet_data.hpp"

#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/json.hpp"

namespace apsis {
namespace {

using engine::Json;
using engine::JsonFloat;

constexpr std::string_view kMarker = "\xE2\x97\x8F";  // U+25CF BLACK CIRCLE

// Numbers that do not fit their field (1e39 into a single) keep the default, so that writing a
// definition and reading it back gives the same values.
template <typename T>
void Read(const Json& j, const char* key, T& out) {
  if constexpr (std::is_floating_point_v<T>) {
    T value = out;
    if (engine::ReadJson(j, key, value) && std::isfinite(value)) out = value;
  } else if constexpr (std::is_same_v<T, int>) {
    auto it = j.is_object() ? j.find(key) : j.end();
    if (it == j.end() || !it->is_number()) return;
    double d = it->get<double>();
    if (d >= -2147483648.0 && d <= 2147483647.0) out = static_cast<int>(it->is_number_float() ? d : it->get<long long>());
  } else {
    engine::ReadJson(j, key, out);
  }
}

const Json& Member(const Json& j, const char* key) {
  static const Json kEmpty = Json::object();
  if (!j.is_object()) return kEmpty;
  auto it = j.find(key);
  return it != j.end() && it->is_object() ? *it : kEmpty;
}

template <typename F>
void ForEachObject(const Json& j, const char* key, F&& f) {
  if (!j.is_object()) return;
  auto it = j.find(key);
  if (it == j.end() || !it->is_array()) return;
  for (const auto& item : *it)
    if (item.is_object()) f(item);
}

void ReadStrings(const Json& j, const char* key, std::vector<std::string>& out) {
  if (!j.is_object()) return;
  auto it = j.find(key);
  if (it == j.end() || !it->is_array()) return;
  out.clear();
  for (const auto& s : *it)
    if (s.is_string()) out.push_back(s.get<std::string>());
}

Json ColorJson(const SerializableColor& c) {
  return Json{{"r", JsonFloat(c.r)}, {"g", JsonFloat(c.g)}, {"b", JsonFloat(c.b)}};
}

Json VectorJson(const MyVector2& v) { return Json{{"x", JsonFloat(v.x)}, {"y", JsonFloat(v.y)}}; }

void ReadVector(const Json& j, const char* key, MyVector2& v) {
  const Json& o = Member(j, key);
  Read(o, "x", v.x);
  Read(o, "y", v.y);
}

PlanetData::BasicModule ReadBasic(const Json& j) {
  PlanetData::BasicModule m;
  Read(j, "name", m.name);
  Read(j, "radius", m.radius);
  Read(j, "gravity", m.gravity);
  Read(j, "timewarpHeight", m.timewarpHeight);
  const Json& c = Member(j, "mapColor");
  Read(c, "r", m.mapColor.r);
  Read(c, "g", m.mapColor.g);
  Read(c, "b", m.mapColor.b);
  Read(j, "mapResolution", m.mapResolution);
  Read(j, "hideNameMultiplier", m.hideNameMultiplier);
  return m;
}

Json WriteBasic(const PlanetData::BasicModule& m) {
  return Json{{"name", m.name},
              {"radius", m.radius},
              {"gravity", m.gravity},
              {"timewarpHeight", m.timewarpHeight},
              {"mapColor", ColorJson(m.mapColor)},
              {"mapResolution", m.mapResolution},
              {"hideNameMultiplier", m.hideNameMultiplier}};
}

PlanetData::AtmosphereModule ReadAtmosphere(const Json& j) {
  PlanetData::AtmosphereModule m;
  const Json& p = Member(j, "PHYSICS");
  Read(p, "height", m.PHYSICS.height);
  Read(p, "density", m.PHYSICS.density);
  Read(p, "curve", m.PHYSICS.curve);
  const Json& g = Member(j, "GRADIENT");
  Read(g, "positionZ", m.GRADIENT.positionZ);
  Read(g, "gradientHeight", m.GRADIENT.gradientHeight);
  Read(g, "gradientTexture", m.GRADIENT.gradientTexture);
  const Json& c = Member(j, "CLOUDS");
  Read(c, "cloudTexture", m.CLOUDS.cloudTexture);
  Read(c, "startHeight", m.CLOUDS.startHeight);
  Read(c, "height", m.CLOUDS.height);
  Read(c, "repeatX", m.CLOUDS.repeatX);
  Read(c, "alpha", m.CLOUDS.alpha);
  Read(c, "cloudVelocity", m.CLOUDS.cloudVelocity);
  ForEachObject(Member(j, "FOG"), "keys", [&](const Json& k) {
    PlanetData::AtmosphereModule::SerializableGradient::Key key;
    Read(k, "r", key.r);
    Read(k, "g", key.g);
    Read(k, "b", key.b);
    Read(k, "a", key.a);
    Read(k, "distance", key.distance);
    m.FOG.keys.push_back(key);
  });
  return m;
}

Json WriteAtmosphere(const PlanetData::AtmosphereModule& m) {
  Json fog = Json::array();
  for (const auto& k : m.FOG.keys)
    fog.push_back(Json{{"r", JsonFloat(k.r)}, {"g", JsonFloat(k.g)}, {"b", JsonFloat(k.b)},
                       {"a", JsonFloat(k.a)}, {"distance", JsonFloat(k.distance)}});
  return Json{
      {"PHYSICS", {{"height", m.PHYSICS.height}, {"density", m.PHYSICS.density}, {"curve", m.PHYSICS.curve}}},
      {"GRADIENT",
       {{"positionZ", m.GRADIENT.positionZ},
        {"gradientHeight", m.GRADIENT.gradientHeight},
        {"gradientTexture", m.GRADIENT.gradientTexture}}},
      {"CLOUDS",
       {{"cloudTexture", m.CLOUDS.cloudTexture},
        {"startHeight", m.CLOUDS.startHeight},
        {"height", m.CLOUDS.height},
        {"repeatX", JsonFloat(m.CLOUDS.repeatX)},
        {"alpha", JsonFloat(m.CLOUDS.alpha)},
        {"cloudVelocity", JsonFloat(m.CLOUDS.cloudVelocity)}}},
      {"FOG", {{"keys", fog}}}};
}

PlanetData::FrontLayer ReadFrontLayer(const Json& j) {
  PlanetData::FrontLayer m;
  Read(j, "frontLayerTexture", m.frontLayerTexture);
  Read(j, "cutout", m.cutout);
  Read(j, "extraRadius", m.extraRadius);
  Read(j, "transitionStart", m.transitionStart);
  Read(j, "transitionDistance", m.transitionDistance);
  return m;
}

Json WriteFrontLayer(const PlanetData::FrontLayer& m) {
  return Json{{"frontLayerTexture", m.frontLayerTexture},
              {"cutout", JsonFloat(m.cutout)},
              {"extraRadius", m.extraRadius},
              {"transitionStart", m.transitionStart},
              {"transitionDistance", m.transitionDistance}};
}

PlanetData::TerrainModule ReadTerrain(const Json& j) {
  PlanetData::TerrainModule m;
  auto& t = m.TERRAIN_TEXTURE_DATA;
  const Json& tj = Member(j, "TERRAIN_TEXTURE_DATA");
  Read(tj, "planetTexture", t.planetTexture);
  Read(tj, "planetTextureCutout", t.planetTextureCutout);
  Read(tj, "surfaceTextureA", t.surfaceTextureA);
  ReadVector(tj, "surfaceTextureSizeA", t.surfaceTextureSizeA);
  Read(tj, "surfaceTextureB", t.surfaceTextureB);
  ReadVector(tj, "surfaceTextureSizeB", t.surfaceTextureSizeB);
  Read(tj, "terrainTexture", t.terrainTexture);
  ReadVector(tj, "terrainTextureSize", t.terrainTextureSize);
  Read(tj, "surfaceLayerSize", t.surfaceLayerSize);
  Read(tj, "minFade", t.minFade);
  Read(tj, "maxFade", t.maxFade);
  Read(tj, "shadowIntensity", t.shadowIntensity);
  Read(tj, "shadowHeight", t.shadowHeight);
  ReadStrings(j, "terrainFromula", m.terrainFromula);
  ReadStrings(j, "textureFormula", m.textureFormula);
  ForEachObject(j, "DETAIL_LEVELS", [&](const Json& l) {
    PlanetData::TerrainModule::DetailLevel level;
    Read(l, "loadDistance", level.loadDistance);
    Read(l, "verticeSize", level.verticeSize);
    m.DETAIL_LEVELS.push_back(level);
  });
  return m;
}

Json WriteTerrain(const PlanetData::TerrainModule& m) {
  const auto& t = m.TERRAIN_TEXTURE_DATA;
  Json levels = Json::array();
  for (const auto& l : m.DETAIL_LEVELS)
    levels.push_back(Json{{"loadDistance", l.loadDistance}, {"verticeSize", JsonFloat(l.verticeSize)}});
  return Json{{"TERRAIN_TEXTURE_DATA",
               {{"planetTexture", t.planetTexture},
                {"planetTextureCutout", JsonFloat(t.planetTextureCutout)},
                {"surfaceTextureA", t.surfaceTextureA},
                {"surfaceTextureSizeA", VectorJson(t.surfaceTextureSizeA)},
                {"surfaceTextureB", t.surfaceTextureB},
                {"surfaceTextureSizeB", VectorJson(t.surfaceTextureSizeB)},
                {"terrainTexture", t.terrainTexture},
                {"terrainTextureSize", VectorJson(t.terrainTextureSize)},
                {"surfaceLayerSize", JsonFloat(t.surfaceLayerSize)},
                {"minFade", JsonFloat(t.minFade)},
                {"maxFade", JsonFloat(t.maxFade)},
                {"shadowIntensity", JsonFloat(t.shadowIntensity)},
                {"shadowHeight", JsonFloat(t.shadowHeight)}}},
              {"terrainFromula", m.terrainFromula},
              {"textureFormula", m.textureFormula},
              {"DETAIL_LEVELS", levels}};
}

PlanetData::OrbitModule ReadOrbit(const Json& j) {
  PlanetData::OrbitModule m;
  Read(j, "parent", m.parent);
  Read(j, "orbitHeight", m.orbitHeight);
  Read(j, "multiplierSOI", m.multiplierSOI);
  Read(j, "orbitLineResolution", m.orbitLineResolution);
  return m;
}

Json WriteOrbit(const PlanetData::OrbitModule& m) {
  return Json{{"parent", m.parent},
              {"orbitHeight", m.orbitHeight},
              {"multiplierSOI", m.multiplierSOI},
              {"orbitLineResolution", m.orbitLineResolution}};
}

PlanetData::ColorGradingGradient ReadGrading(const Json& j) {
  PlanetData::ColorGradingGradient m;
  ForEachObject(j, "keys", [&](const Json& k) {
    PlanetData::ColorGradingGradient::Key key;
    Read(k, "height", key.height);
    Read(k, "shadowIntensity", key.shadowIntensity);
    Read(k, "hueShift", key.hueShift);
    Read(k, "saturation", key.saturation);
    Read(k, "contrast", key.contrast);
    Read(k, "red", key.red);
    Read(k, "green", key.green);
    Read(k, "blue", key.blue);
    m.keys.push_back(key);
  });
  return m;
}

Json WriteGrading(const PlanetData::ColorGradingGradient& m) {
  Json keys = Json::array();
  for (const auto& k : m.keys)
    keys.push_back(Json{{"height", JsonFloat(k.height)},
                        {"shadowIntensity", JsonFloat(k.shadowIntensity)},
                        {"hueShift", JsonFloat(k.hueShift)},
                        {"saturation", JsonFloat(k.saturation)},
                        {"contrast", JsonFloat(k.contrast)},
                        {"red", JsonFloat(k.red)},
                        {"green", JsonFloat(k.green)},
                        {"blue", JsonFloat(k.blue)}});
  return Json{{"keys", keys}};
}

std::vector<std::string_view> SplitAtMarkers(std::string_view text) {
  std::vector<std::string_view> pieces;
  size_t start = 0;
  for (;;) {
    size_t at = text.find(kMarker, start);
    if (at == std::string_view::npos) break;
    pieces.push_back(text.substr(start, at - start));
    start = at + kMarker.size();
  }
  pieces.push_back(text.substr(start));
  return pieces;
}

// The body after the first piece named `name`, or nullopt when no piece is.
std::optional<std::string_view> SectionBody(const std::vector<std::string_view>& pieces, std::string_view name) {
  for (size_t i = 0; i < pieces.size(); ++i) {
    if (pieces[i] != name) continue;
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
  size_t k = 1;
  while (k < keys.size() - 1 && pos(keys[k]) < value) ++k;
  return k;
}

float InverseLerp(float a, float b, float v) {
  if (a == b) return 0;
  return std::clamp((v - a) / (b - a), 0.0f, 1.0f);
}

float Lerp(float a, float b, float t) { return a + (b - a) * t; }

}  // namespace

PlanetData PlanetData::FromJson(std::string_view jsonData) {
  auto pieces = SplitAtMarkers(jsonData);
  PlanetData data;
  auto base = SectionBody(pieces, "BASE_DATA");
  data.BASE_DATA = ReadBasic(ParseSection("BASE_DATA", base ? *base : pieces.front()));
  if (auto body = SectionBody(pieces, "ATMOSPHERE_DATA")) {
    data.ATMOSPHERE_DATA = ReadAtmosphere(ParseSection("ATMOSPHERE_DATA", *body));
    data.hasAtmosphere = true;
  }
  if (auto body = SectionBody(pieces, "FRONT_LAYER")) {
    data.FRONT_LAYER = ReadFrontLayer(ParseSection("FRONT_LAYER", *body));
    data.hasFrontLayer = true;
  }
  if (auto body = SectionBody(pieces, "POST_PROCESSING")) {
    data.POST_PROCESSING = ReadGrading(ParseSection("POST_PROCESSING", *body));
    data.hasPostProcessing = true;
  }
  if (auto body = SectionBody(pieces, "TERRAIN_DATA")) {
    data.TERRAIN_DATA = ReadTerrain(ParseSection("TERRAIN_DATA", *body));
    data.hasTerrain = true;
  }
  if (auto body = SectionBody(pieces, "ORBIT_DATA")) {
    data.ORBIT_DATA = ReadOrbit(ParseSection("ORBIT_DATA", *body));
    data.hasOrbitData = true;
  }
  return data;
}

std::string PlanetData::ToJson() const {
  std::string out;
  auto section = [&](const char* name, const Json& j) {
    out += kMarker;
    out += name;
    out += kMarker;
    out += '\n';
    out += engine::DumpJson(j, true);
    out += "\n\n";
  };
  section("BASE_DATA", WriteBasic(BASE_DATA));
  if (hasAtmosphere) section("ATMOSPHERE_DATA", WriteAtmosphere(ATMOSPHERE_DATA));
  if (hasFrontLayer) section("FRONT_LAYER", WriteFrontLayer(FRONT_LAYER));
  if (hasTerrain) section("TERRAIN_DATA", WriteTerrain(TERRAIN_DATA));
  if (hasOrbitData) section("ORBIT_DATA", WriteOrbit(ORBIT_DATA));
  if (hasPostProcessing) section("POST_PROCESSING", WriteGrading(POST_PROCESSING));
  return out;
}

Color PlanetData::AtmosphereModule::SerializableGradient::Evaluate(float distance) const {
  if (keys.empty()) return {0, 0, 0, 0};
  if (keys.size() == 1 || std::isnan(distance)) return keys.front().GetColor();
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
  key.height = 0;
  key.shadowIntensity = apsis::Lerp(a.shadowIntensity, b.shadowIntensity, t);
  key.hueShift = apsis::Lerp(a.hueShift, b.hueShift, t);
  key.saturation = apsis::Lerp(a.saturation, b.saturation, t);
  key.contrast = apsis::Lerp(a.contrast, b.contrast, t);
  key.red = apsis::Lerp(a.red, b.red, t);
  key.green = apsis::Lerp(a.green, b.green, t);
  key.blue = apsis::Lerp(a.blue, b.blue, t);
  return key;
}

PlanetData::ColorGradingGradient::Key PlanetData::ColorGradingGradient::Evaluate(float height) const {
  if (keys.empty()) return Key::Default();
  if (keys.size() == 1 || std::isnan(height)) return keys.front();
  if (height >= keys.back().height) return keys.back();
  if (height <= keys.front().height) return keys.front();
  size_t k = UpperKey(keys, height, [](const Key& key) { return key.height; });
  return Key::Lerp(keys[k - 1], keys[k], InverseLerp(keys[k - 1].height, keys[k].height, height));
}

}  // namespace apsis
