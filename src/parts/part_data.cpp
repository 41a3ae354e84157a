#include "parts/part_data.hpp"

#include <charconv>
#include <cmath>
#include <map>

#include "engine/files.hpp"
#include "engine/json.hpp"
#include "engine/log.hpp"

namespace apsis {

using engine::Json;
using engine::ReadJson;

const std::vector<std::string>& PartDataFields::TypeList() {
  static const std::vector<std::string> list = {
      "None",      "2 wide",    "4 wide",    "6 wide",     "8 wide",     "10 wide",    "12 wide",   "Engine Bottom",
      "4 fairing", "6 fairing", "8 fairing", "10 fairing", "12 fairing", "14 fairing", "16 fairing"};
  return list;
}

std::vector<Vector2> PartDataFields::Hitbox::GetVertices(const std::vector<Vector3>& points) {
  std::vector<Vector2> vertices;
  size_t n = points.size();
  if (n == 0) return vertices;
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

std::vector<int> PartDataFields::Hitbox::GetIndices(size_t pointCount) {
  std::vector<int> indices;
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

void PartData::TransferSurfaces() {
  std::vector<DragSurface> result;
  for (int i = 0; i < static_cast<int>(attachmentSurfaces.size()); ++i) {
    const AttachmentSurface& s = attachmentSurfaces[i];
    float angle = std::atan2(s.size.y, s.size.x);
    Vector2 r = s.start - centerOfRotation;
    float c = r.x * s.size.y - r.y * s.size.x;
    result.emplace_back(i, false, c > 0 ? angle + 3.1415927f : angle, s.size.Length());
  }
  for (const DragSurface& d : dragSurfaces)
    if (d.surfaceId == -1) result.push_back(d);
  dragSurfaces = std::move(result);
}

namespace {

std::string ShortFloat(float v) {
  char buf[32];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

std::optional<PartTemplateInfo> ParseTemplateFile(const std::filesystem::path& path) {
  auto text = engine::files::ReadText(path);
  if (!text) return std::nullopt;
  auto root = engine::ParseJson(*text);
  if (!root || !root->is_object()) return std::nullopt;
  PartTemplateInfo info;
  auto comps = root->find("components");
  if (comps != root->end() && comps->is_array()) {
    for (const Json& c : *comps) {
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
// whenever the design changes: each file is read once (keyed by its full path, so another data folder
// reads its own).
std::optional<PartTemplateInfo> ReadTemplateFile(const std::string& templateName) {
  if (templateName.empty()) return std::nullopt;
  static std::map<std::string, std::optional<PartTemplateInfo>, std::less<>> cache;
  const auto path = engine::files::DataDir() / "Templates" / (templateName + ".json");
  auto it = cache.find(path.native());
  if (it == cache.end()) it = cache.emplace(path.native(), ParseTemplateFile(path)).first;
  return it->second;
}

PartTemplateDescriber g_describer = &ReadTemplateFile;

}  // namespace

void SetPartTemplateDescriber(PartTemplateDescriber describer) {
  g_describer = describer ? describer : &ReadTemplateFile;
}

std::optional<PartTemplateInfo> DescribePartTemplate(const std::string& templateName) {
  return g_describer(templateName);
}

std::string BuildDescriptionRaw(float templateMass, const std::vector<std::string>& moduleLines,
                                const std::string& description) {
  std::string text = "质量: " + ShortFloat(templateMass * 2) + "吨/";
  for (const std::string& line : moduleLines) text += line + "/";
  return text + description;
}

float PartData::StoredMass() const {
  auto info = DescribePartTemplate(sceneTemplate);
  return info && info->mass ? *info->mass : mass;
}

std::string PartData::GetDescriptionRaw() const {
  auto info = DescribePartTemplate(sceneTemplate);
  if (!info) return BuildDescriptionRaw(mass, {}, description);
  return BuildDescriptionRaw(info->mass.value_or(mass), info->descriptionLines, description);
}

// ---- reading ----

namespace {

void ReadVec2(const Json& j, const char* key, Vector2& out) { engine::ReadJsonVec2(j, key, out.x, out.y); }

Vector3 ToVec3(const Json& j) {
  Vector3 v;
  ReadJson(j, "x", v.x);
  ReadJson(j, "y", v.y);
  ReadJson(j, "z", v.z);
  return v;
}

void ReadColor(const Json& j, const char* key, Color& out) {
  auto it = j.find(key);
  if (it == j.end() || !it->is_object()) return;
  ReadJson(*it, "r", out.r);
  ReadJson(*it, "g", out.g);
  ReadJson(*it, "b", out.b);
  ReadJson(*it, "a", out.a);
}

// Arrays of objects: each element that is an object is read, others are skipped.
template <typename F>
void ForEachObject(const Json& j, const char* key, F&& f) {
  auto it = j.find(key);
  if (it == j.end() || !it->is_array()) return;
  for (const Json& e : *it)
    if (e.is_object()) f(e);
}

void ReadIntArray(const Json& j, const char* key, std::vector<int>& out) {
  auto it = j.find(key);
  if (it == j.end() || !it->is_array()) return;
  out.clear();
  for (const Json& e : *it)
    if (e.is_number_integer()) out.push_back(e.get<int>());
}

// Enumerations are stored as integers; definitions written by hand may also use the value's name.
template <typename E>
void ReadEnum(const Json& j, const char* key, E& out, std::initializer_list<const char*> names) {
  auto it = j.find(key);
  if (it == j.end()) return;
  if (it->is_number_integer()) {
    long long v = it->get<long long>();
    if (v >= 0 && v < static_cast<long long>(names.size())) out = static_cast<E>(v);
  } else if (it->is_string()) {
    int i = 0;
    for (const char* n : names) {
      if (*it == n) out = static_cast<E>(i);
      ++i;
    }
  }
}

void ReadSprite(const Json& j, const char* key, SpriteRef& out) {
  auto it = j.find(key);
  if (it == j.end()) return;
  if (it->is_string()) {
    out.texture = it->get<std::string>();
    return;
  }
  if (!it->is_object()) return;
  ReadJson(*it, "texture", out.texture);
  auto rect = it->find("rect");
  if (rect != it->end() && rect->is_object()) {
    ReadJson(*rect, "x", out.x);
    ReadJson(*rect, "y", out.y);
    ReadJson(*rect, "w", out.w);
    ReadJson(*rect, "h", out.h);
  }
  ReadJson(*it, "borderBottom", out.borderBottom);
  ReadJson(*it, "borderTop", out.borderTop);
}

PartData FromJson(const Json& j, const std::string& name) {
  PartData d;
  d.name = name;
  ReadJson(j, "displayName", d.displayName);
  ReadJson(j, "description", d.description);
  ReadJson(j, "sceneTemplate", d.sceneTemplate);
  ReadJson(j, "breakVelocity", d.breakVelocity);
  ForEachObject(j, "hitbox", [&](const Json& e) {
    PartData::Hitbox h;
    ForEachObject(e, "hitboxPoints", [&](const Json& p) { h.hitboxPoints.push_back(ToVec3(p)); });
    ReadJson(e, "hitboxOnly", h.hitboxOnly);
    d.hitbox.push_back(std::move(h));
  });
  ForEachObject(j, "attachmentSurfaces", [&](const Json& e) {
    PartData::AttachmentSurface s;
    ReadJson(e, "switchName", s.switchName);
    ReadVec2(e, "size", s.size);
    ReadVec2(e, "start", s.start);
    ReadJson(e, "fuelFlow", s.fuelFlow);
    d.attachmentSurfaces.push_back(std::move(s));
  });
  ForEachObject(j, "switchPoints", [&](const Json& e) {
    PartData::SwitchPoint p;
    ReadJson(e, "switchName", p.switchName);
    ReadVec2(e, "position", p.position);
    ReadJson(e, "type", p.type);
    ReadJson(e, "trigger", p.trigger);
    ReadJson(e, "magnet", p.magnet);
    d.switchPoints.push_back(std::move(p));
  });
  ReadJson(j, "dragMultiplier", d.dragMultiplier);
  ForEachObject(j, "dragSurfaces", [&](const Json& e) {
    PartData::DragSurface s;
    ReadJson(e, "surfaceId", s.surfaceId);
    ReadJson(e, "point", s.point);
    ReadJson(e, "angleDeg", s.angleDeg);
    ReadJson(e, "angleRad", s.angleRad);
    ReadJson(e, "size", s.size);
    d.dragSurfaces.push_back(s);
  });
  if (auto sw = j.find("switchData"); sw != j.end() && sw->is_object()) {
    ForEachObject(*sw, "variables", [&](const Json& e) {
      PartData::Switch::Variable v;
      ReadJson(e, "switchName", v.switchName);
      ReadJson(e, "code", v.code);
      d.switchData.variables.push_back(std::move(v));
    });
    ForEachObject(*sw, "outputs", [&](const Json& e) {
      using Output = PartData::Switch::Output;
      Output o;
      ReadJson(e, "code", o.code);
      ReadEnum(e, "type", o.type,
               {"Active", "Innactive", "SpriteColor", "MeshColor", "DragSurface", "SetMesh", "Hitbox", "Surface"});
      ReadEnum(e, "setType", o.setType, {"Width", "PosX", "PosY", "UVy"});
      ReadIntArray(e, "path", o.path);
      ReadColor(e, "color", o.color);
      ReadJson(e, "index", o.index);
      ReadJson(e, "hitboxIndex", o.hitboxIndex);
      d.switchData.outputs.push_back(std::move(o));
    });
  }
  if (auto sk = j.find("skins"); sk != j.end() && sk->is_object()) {
    if (auto list = sk->find("skins"); list != sk->end() && list->is_array()) {
      for (const Json& e : *list) {
        if (!e.is_object()) {
          d.skins.skins.emplace_back();
          continue;
        }
        Skin s;
        ReadJson(e, "name", s.name);
        ReadSprite(e, "texture", s.texture);
        ReadSprite(e, "shading", s.shading);
        ReadSprite(e, "icon", s.icon);
        ReadColor(e, "color", s.color);
        ReadJson(e, "scale", s.scale);
        ReadJson(e, "tileScale", s.tileScale);
        ReadJson(e, "drawMode", s.drawMode);
        d.skins.skins.emplace_back(std::move(s));
      }
    }
    ForEachObject(*sk, "paths", [&](const Json& e) {
      PartData::Skins::Path p;
      ReadIntArray(e, "path", p.path);
      d.skins.paths.push_back(std::move(p));
    });
  }
  ReadVec2(j, "centerOfRotation", d.centerOfRotation);
  ReadJson(j, "depth", d.depth);
  ReadJson(j, "pickGridScale", d.pickGridScale);
  ReadJson(j, "flip2stickX", d.flip2stickX);
  ReadJson(j, "flip2stickY", d.flip2stickY);
  ReadVec2(j, "pickOffset", d.pickOffset);
  if (auto names = j.find("oldName"); names != j.end() && names->is_array())
    for (const Json& e : *names)
      if (e.is_string()) d.oldName.push_back(e.get<std::string>());
  ReadJson(j, "mass", d.mass);
  ReadVec2(j, "centerOfMass", d.centerOfMass);
  return d;
}

}  // namespace

std::optional<PartData> ParsePartData(std::string_view text, const std::string& name, std::string* error) {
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
  return FromJson(*j, name);
}

std::optional<PartData> LoadPartData(const std::filesystem::path& path, std::string* error) {
  auto text = engine::files::ReadText(path);
  if (!text) {
    if (error) *error = "cannot read part definition " + path.string();
    return std::nullopt;
  }
  return ParsePartData(*text, path.stem().string(), error);
}

}  // namespace apsis
