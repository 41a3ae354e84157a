/*
 * Reads part definitions from JSON into PartData and works out values derived from them: hitbox
 * meshes, drag faces, mass and description text. LoadPartData reads the file, ParsePartData checks
 * the outer form, and field tables, one JsonFieldsOf overload per stored type, then fill the
 * members. Mass and description lines come from a replaceable describer function held in
 * g_describer, whose default reads template files through the asset cache. TransferSurfaces is a
 * separate step that the parsing here does not run.
 */
#include "parts/part_data.hpp"

#include <cmath>
#include <tuple>

#include "engine/assets.hpp"
#include "engine/files.hpp"
#include "engine/json_fields.hpp"
#include "engine/log.hpp"
#include "engine/number_text.hpp"

namespace apsis {

using engine::Json;
using engine::ReadJson;

const std::vector<std::string>& PartDataFields::TypeList() {
  static const std::vector<std::string> list = {
      "None",      "2 wide",    "4 wide",    "6 wide",     "8 wide",     "10 wide",    "12 wide",   "Engine Bottom",
      "4 fairing", "6 fairing", "8 fairing", "10 fairing", "12 fairing", "14 fairing", "16 fairing"};
  return list;
}

// Gives two vertices per point, left then right, at the half-width z less EdgeOffset; the first
// and last points are shifted in y as well. Points (0, 0, 1) and (0, 2, 1) give x values of plus
// and minus (1 - EdgeOffset), at heights EdgeOffset and 2 - EdgeOffset. GetIndices relies on this
// order.
std::vector<Vector2> PartDataFields::Hitbox::GetVertices(const std::vector<Vector3>& points) {
  std::vector<Vector2> vertices;
  size_t n = points.size();
  if (n == 0) return vertices;
  // The first two points decide the direction. Points listed downwards get the opposite sign, so
  // the two ends are shifted towards each other in either case for a positive EdgeOffset. A single
  // point, or two at the same height, counts as upwards.
  float sign = n >= 2 && points[1].y - points[0].y < 0 ? -1.0f : 1.0f;
  vertices.reserve(2 * n);
  for (size_t i = 0; i < n; ++i) {
    const Vector3& p = points[i];
    float w = p.z - EdgeOffset;
    float b = 0;
    if (i == 0) b = EdgeOffset * sign;
    else if (i == n - 1) b = -EdgeOffset * sign;
    vertices.emplace_back(p.x - w, p.y + b);
    vertices.emplace_back(p.x + w, p.y + b);
  }
  return vertices;
}

// Two triangles fill the gap between neighbouring points, using the left, right order of
// GetVertices. Three points give 0 1 2, 1 2 3, 2 3 4, 3 4 5. The two triangles of a gap wind in
// opposite directions, so a user of the list cannot tell front from back by winding.
std::vector<int> PartDataFields::Hitbox::GetIndices(size_t pointCount) {
  std::vector<int> indices;
  // One point spans no area. The test also keeps pointCount - 1 below from wrapping around at 0.
  if (pointCount < 2) return indices;
  indices.reserve(6 * (pointCount - 1));
  for (int i = 0; i + 1 < static_cast<int>(pointCount); ++i) {
    int a = 2 * i;
    indices.insert(indices.end(), {a, a + 1, a + 2, a + 1, a + 2, a + 3});
  }
  return indices;
}

std::vector<Vector2> PartDataFields::Hitbox::GetVertices() const { return GetVertices(hitboxPoints); }
std::vector<int> PartDataFields::Hitbox::GetIndices() const { return GetIndices(hitboxPoints.size()); }

// Rebuilds dragSurfaces: first one face per attachment surface, made from its index, angle and
// length, then the old entries whose surfaceId is -1. Old entries with another id are left out, so
// faces derived from an earlier state of the attachment surfaces do not linger. The list is built
// aside and moved in at the end because the old one is still read in the second loop.
void PartData::TransferSurfaces() {
  std::vector<DragSurface> result;
  for (int i = 0; i < static_cast<int>(attachmentSurfaces.size()); ++i) {
    const AttachmentSurface& s = attachmentSurfaces[i];
    float angle = std::atan2(s.size.y, s.size.x);
    Vector2 r = s.start - centerOfRotation;
    // The cross product tells on which side of the surface the centre of rotation lies. Above 0 it
    // is on the left of the surface's direction, and half a turn is added so that it ends up on
    // the right. With the centre at the origin and size (0, 2), a start of (1, 0) gives c = 2 and
    // an angle of 270 degrees, while a start of (-1, 0) gives c = -2 and keeps 90.
    float c = r.x * s.size.y - r.y * s.size.x;
    result.emplace_back(i, false, c > 0 ? angle + 3.1415927f : angle, s.size.Length());
  }
  for (const DragSurface& d : dragSurfaces)
    if (d.surfaceId == -1) result.push_back(d);
  dragSurfaces = std::move(result);
}

namespace {

// An unreadable file, broken JSON or a root that is not an object gives nullopt. A readable
// template without a Part mass gives an info with mass unset, so the two cases stay distinct for
// the caller.
std::optional<PartTemplateInfo> ParseTemplateFile(const std::filesystem::path& path) {
  auto text = engine::files::ReadText(path);
  if (!text) return std::nullopt;
  auto root = engine::ParseJson(*text);
  if (!root || !root->is_object()) return std::nullopt;
  PartTemplateInfo info;
  auto comps = root->find("components");
  if (comps != root->end() && comps->is_array()) {
    for (const Json& c : *comps) {
      // The search ends at the first Part component, whether or not it holds a mass; later ones
      // are not looked at.
      if (!c.is_object() || c.value("type", "") != "Part") continue;
      auto fields = c.find("fields");
      float mass = 0;
      if (fields != c.end() && ReadJson(*fields, "mass", mass)) info.mass = mass;
      break;
    }
  }
  return info;
}

// Shipped templates do not change during a run, and the design statistics ask for every part's mass
// whenever the design changes: each file is read once, a missing one too (keyed by its full path, so
// another data folder reads its own).
struct TemplateFacts {
  std::optional<PartTemplateInfo> info;
};

std::optional<PartTemplateInfo> ReadTemplateFile(const std::string& templateName) {
  if (templateName.empty()) return std::nullopt;
  const auto path = engine::files::DataDir() / "Templates" / (templateName + ".json");
  return engine::Assets()
      .Get<TemplateFacts>(path.native(), [&] { return std::make_shared<TemplateFacts>(TemplateFacts{ParseTemplateFile(path)}); })
      ->info;
}

// Starts as the file reader, and the setter puts that back when given null, so
// DescribePartTemplate can call it without a test.
PartTemplateDescriber g_describer = &ReadTemplateFile;

}  // namespace

void SetPartTemplateDescriber(PartTemplateDescriber describer) {
  g_describer = describer ? describer : &ReadTemplateFile;
}

std::optional<PartTemplateInfo> DescribePartTemplate(const std::string& templateName) {
  return g_describer(templateName);
}

// The mass is written as twice the template's value, so a template mass of 1.5 reads as 3. The
// mass and each module line end in a slash and the description follows the last one, which means
// an empty description leaves the text ending in a slash.
std::string BuildDescriptionRaw(float templateMass, const std::vector<std::string>& moduleLines,
                                const std::string& description) {
  std::string text = "质量: " + engine::NumberText(templateMass * 2) + "吨/";
  for (const std::string& line : moduleLines) text += line + "/";
  return text + description;
}

// The template's mass goes before the definition's own, which serves when the template cannot be
// described or holds none. The test asks whether a mass is present, not whether it differs from
// zero, so a template mass of 0 is used.
float PartData::StoredMass() const {
  auto info = DescribePartTemplate(sceneTemplate);
  return info && info->mass ? *info->mass : mass;
}

std::string PartData::GetDescriptionRaw() const {
  auto info = DescribePartTemplate(sceneTemplate);
  // Without template facts there are no module lines either, so the text is built from the
  // definition's own mass and description.
  if (!info) return BuildDescriptionRaw(mass, {}, description);
  return BuildDescriptionRaw(info->mass.value_or(mass), info->descriptionLines, description);
}

// ---- the stored form ----

using Fields = PartDataFields;

// The pointer parameter has no name because its value is not used: its type picks the overload.
// The table is built on the first call and shared by later ones, as in the other overloads here.
static const engine::JsonFields<Fields::Hitbox>& JsonFieldsOf(const Fields::Hitbox*) {
  using M = Fields::Hitbox;
  static const auto table =
      engine::JsonFields<M>().Field("hitboxPoints", &M::hitboxPoints).Field("hitboxOnly", &M::hitboxOnly);
  return table;
}

static const engine::JsonFields<Fields::AttachmentSurface>& JsonFieldsOf(const Fields::AttachmentSurface*) {
  using M = Fields::AttachmentSurface;
  static const auto table = engine::JsonFields<M>()
                                .Field("switchName", &M::switchName)
                                .Field("size", &M::size)
                                .Field("start", &M::start)
                                .Field("fuelFlow", &M::fuelFlow);
  return table;
}

static const engine::JsonFields<Fields::SwitchPoint>& JsonFieldsOf(const Fields::SwitchPoint*) {
  using M = Fields::SwitchPoint;
  static const auto table = engine::JsonFields<M>()
                                .Field("switchName", &M::switchName)
                                .Field("position", &M::position)
                                .Field("type", &M::type)
                                .Field("trigger", &M::trigger)
                                .Field("magnet", &M::magnet);
  return table;
}

static const engine::JsonFields<Fields::DragSurface>& JsonFieldsOf(const Fields::DragSurface*) {
  using M = Fields::DragSurface;
  static const auto table = engine::JsonFields<M>()
                                .Field("surfaceId", &M::surfaceId)
                                .Field("point", &M::point)
                                .Field("angleDeg", &M::angleDeg)
                                .Field("angleRad", &M::angleRad)
                                .Field("size", &M::size);
  return table;
}

static const engine::JsonFields<Fields::Switch::Variable>& JsonFieldsOf(const Fields::Switch::Variable*) {
  using M = Fields::Switch::Variable;
  static const auto table = engine::JsonFields<M>().Field("switchName", &M::switchName).Field("code", &M::code);
  return table;
}

static const engine::JsonFields<Fields::Switch::Output>& JsonFieldsOf(const Fields::Switch::Output*) {
  using M = Fields::Switch::Output;
  static const auto table =
      engine::JsonFields<M>()
          .Field("code", &M::code)
          .Enum("type", &M::type,
                {"Active", "Innactive", "SpriteColor", "MeshColor", "DragSurface", "SetMesh", "Hitbox", "Surface"})
          .Enum("setType", &M::setType, {"Width", "PosX", "PosY", "UVy"})
          .Field("path", &M::path)
          .Field("color", &M::color)
          .Field("index", &M::index)
          .Field("hitboxIndex", &M::hitboxIndex);
  return table;
}

static const engine::JsonFields<Fields::Switch>& JsonFieldsOf(const Fields::Switch*) {
  using M = Fields::Switch;
  static const auto table = engine::JsonFields<M>().Field("variables", &M::variables).Field("outputs", &M::outputs);
  return table;
}

static const engine::JsonFields<SpriteRef>& JsonFieldsOf(const SpriteRef*) {
  static const auto table =
      engine::JsonFields<SpriteRef>()
          .Field("texture", &SpriteRef::texture)
          .Custom(
              "rect",
              [](const Json& j, SpriteRef& s, engine::JsonRead& report, const std::string& place) {
                // The rectangle is one member in the file but four numbers in SpriteRef. It is
                // read into a temporary that starts with the present values and is copied back
                // only on success, so a rect that does not fit leaves x, y, w and h as they were.
                engine::Rect r{s.x, s.y, s.w, s.h};
                if (engine::ReadJsonValue(j, r, report, place)) std::tie(s.x, s.y, s.w, s.h) = std::tie(r.x, r.y, r.w, r.h);
              },
              [](const SpriteRef& s) -> std::optional<Json> { return engine::WriteJsonValue(engine::Rect{s.x, s.y, s.w, s.h}); })
          .Field("borderBottom", &SpriteRef::borderBottom)
          .Field("borderTop", &SpriteRef::borderTop);
  return table;
}

namespace {
// A sprite is written as an object; hand-written definitions may give only the texture name.
template <SpriteRef Skin::*member>
void ReadSprite(const Json& j, Skin& skin, engine::JsonRead& report, const std::string& place) {
  // A bare string replaces the whole sprite, not just its texture name, while an object goes
  // through the SpriteRef table above. The member is a template argument, so texture, shading and
  // icon share this code and each still has a plain function to hand to Custom.
  if (j.is_string())
    skin.*member = SpriteRef{j.get<std::string>()};
  else
    engine::ReadJsonValue(j, skin.*member, report, place);
}
// Writing goes through the SpriteRef table even for a sprite that was read from a bare texture
// name, so the short form is not kept when a definition is written back.
template <SpriteRef Skin::*member>
std::optional<Json> WriteSprite(const Skin& skin) {
  return engine::WriteJsonValue(skin.*member);
}
}  // namespace

// The three sprites use Custom because both of their spellings must be accepted; the other members
// are read by their type alone.
static const engine::JsonFields<Skin>& JsonFieldsOf(const Skin*) {
  static const auto table = engine::JsonFields<Skin>()
                                .Field("name", &Skin::name)
                                .Custom("texture", &ReadSprite<&Skin::texture>, &WriteSprite<&Skin::texture>)
                                .Custom("shading", &ReadSprite<&Skin::shading>, &WriteSprite<&Skin::shading>)
                                .Custom("icon", &ReadSprite<&Skin::icon>, &WriteSprite<&Skin::icon>)
                                .Field("color", &Skin::color)
                                .Field("scale", &Skin::scale)
                                .Field("tileScale", &Skin::tileScale)
                                .Field("drawMode", &Skin::drawMode);
  return table;
}

static const engine::JsonFields<Fields::Skins::Path>& JsonFieldsOf(const Fields::Skins::Path*) {
  using M = Fields::Skins::Path;
  static const auto table = engine::JsonFields<M>().Field("path", &M::path);
  return table;
}

static const engine::JsonFields<Fields::Skins>& JsonFieldsOf(const Fields::Skins*) {
  using M = Fields::Skins;
  static const auto table = engine::JsonFields<M>().Field("skins", &M::skins).Field("paths", &M::paths);
  return table;
}

// The part's name is not in this table, since it does not come from the JSON: ParsePartData takes
// it from its caller. The mass stored here is the one StoredMass falls back on.
const engine::JsonFields<PartData>& JsonFieldsOf(const PartData*) {
  using M = PartData;
  static const auto table = engine::JsonFields<M>()
                                .Field("displayName", &M::displayName)
                                .Field("description", &M::description)
                                .Field("sceneTemplate", &M::sceneTemplate)
                                .Field("breakVelocity", &M::breakVelocity)
                                .Field("hitbox", &M::hitbox)
                                .Field("attachmentSurfaces", &M::attachmentSurfaces)
                                .Field("switchPoints", &M::switchPoints)
                                .Field("dragMultiplier", &M::dragMultiplier)
                                .Field("dragSurfaces", &M::dragSurfaces)
                                .Field("switchData", &M::switchData)
                                .Field("skins", &M::skins)
                                .Field("centerOfRotation", &M::centerOfRotation)
                                .Field("depth", &M::depth)
                                .Field("pickGridScale", &M::pickGridScale)
                                .Field("flip2stickX", &M::flip2stickX)
                                .Field("flip2stickY", &M::flip2stickY)
                                .Field("pickOffset", &M::pickOffset)
                                .Field("oldName", &M::oldName)
                                .Field("mass", &M::mass)
                                .Field("centerOfMass", &M::centerOfMass);
  return table;
}

// Only text that is not valid JSON or not an object gives nullopt. A member that does not fit goes
// into the report and the part is still returned, unlike a blueprint, which one bad member
// refuses. A caller that needs a definition without problems has to pass a report and look at it.
std::optional<PartData> ParsePartData(std::string_view text, const std::string& name, std::string* error,
                                      engine::JsonRead* report) {
  std::string parseError;
  auto j = engine::ParseJson(text, &parseError);
  if (!j) {
    if (error) *error = "part " + name + ": " + parseError;
    return std::nullopt;
  }
  if (!j->is_object()) {
    if (error) *error = "part " + name + ": the definition is not a JSON object";
    return std::nullopt;
  }
  // Used when the caller passes no report, so that problems are logged under the part's name. With
  // a caller's report the entries go there instead, own stays empty, and telling anyone about them
  // is up to the caller.
  engine::JsonRead own;
  PartData d;
  d.name = name;
  engine::ReadJsonValue(*j, d, report ? *report : own, "");
  own.Log("part " + name);
  return d;
}

std::optional<PartData> LoadPartData(const std::filesystem::path& path, std::string* error, engine::JsonRead* report) {
  std::string why;
  auto text = engine::files::ReadText(path, &why);
  if (!text) {
    if (error) *error = "cannot read part definition " + path.string() + ": " + why;
    return std::nullopt;
  }
  // The part is named after the file without folder and extension: Engines/Big.json is the part
  // Big. Renaming a file therefore renames its part, and two files with the same stem in different
  // folders give the same name.
  return ParsePartData(*text, path.stem().string(), error, report);
}

}  // namespace apsis
