#include "parts/placed_part_save.hpp"

#include "engine/json_fields.hpp"
#include "engine/log.hpp"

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

const engine::JsonFields<PlacedPartSave>& JsonFieldsOf(const PlacedPartSave*) {
  static const auto table = engine::JsonFields<PlacedPartSave>()
                                .Field("partName", &PlacedPartSave::partName)
                                .Field("position", &PlacedPartSave::position)
                                .Field("orientation", &PlacedPartSave::orientation)
                                .Field("skinId", &PlacedPartSave::skinId);
  return table;
}

}  // namespace apsis
