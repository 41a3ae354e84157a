#include "parts/placed_part_save.hpp"

#include "engine/json.hpp"
#include "engine/log.hpp"
#include "planets/asset_loader.hpp"
#include "save/strict_json.hpp"

namespace apsis {

PlacedPartSave::PlacedPartSave(const PlacedPart& part)
    : partName(part.partData ? part.partData->name : std::string()),
      position(part.position),
      orientation(part.orientation),
      skinId(part.skinId) {}

std::vector<PlacedPart> PlacedPartSave::FromSave(const std::vector<PlacedPartSave>& saves,
                                                 const PartLookup& lookup) {
  std::vector<PlacedPart> parts;
  parts.reserve(saves.size());
  for (const PlacedPartSave& save : saves) {
    const PartData* definition = lookup ? lookup(save.partName) : nullptr;
    if (!definition) {
      engine::LogError("Could not get part by name: {}", save.partName);
      continue;
    }
    parts.emplace_back(save.position, save.orientation, save.skinId, definition, std::vector<std::string>{});
  }
  return parts;
}

std::vector<PlacedPart> PlacedPartSave::FromSave(const std::vector<PlacedPartSave>& saves) {
  return FromSave(saves, [](const std::string& name) -> const PartData* {
    if (!AssetLoader::main) return nullptr;
    auto it = AssetLoader::main->parts.find(name);
    return it == AssetLoader::main->parts.end() ? nullptr : it->second;
  });
}

engine::Json PlacedPartSave::ToJson() const {
  engine::Json j = engine::Json::object();
  j["partName"] = partName;
  j["position"] = engine::JsonVec2(engine::JsonFloat(position.x), engine::JsonFloat(position.y));
  engine::Json o = engine::Json::object();
  o["x"] = orientation.x;
  o["y"] = orientation.y;
  o["z"] = orientation.z;
  j["orientation"] = std::move(o);
  j["skinId"] = skinId;
  return j;
}

std::optional<PlacedPartSave> PlacedPartSave::FromJson(const engine::Json& j, const std::string& place,
                                                       std::string* error) {
  StrictJson read(place);
  PlacedPartSave save;
  if (read.IsObject(j)) {
    read.String(j, "partName", save.partName);
    read.Vec2(j, "position", save.position.x, save.position.y);
    auto o = j.find("orientation");
    if (o != j.end()) {
      StrictJson inner(read.Member("orientation"));
      int x = 1, y = 1, z = 0;
      if (inner.IsObject(*o)) {
        inner.Int(*o, "x", x);
        inner.Int(*o, "y", y);
        inner.Int(*o, "z", z);
      }
      if (inner.Ok())
        save.orientation = Orientation(x, y, z);
      else
        read.Fail("", inner.Error());
    }
    read.Int(j, "skinId", save.skinId);
  }
  if (!read.Ok()) {
    if (error) *error = read.Error();
    return std::nullopt;
  }
  return save;
}

}  // namespace apsis
