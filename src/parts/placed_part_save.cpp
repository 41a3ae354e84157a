/*
 * Turns placed parts into plain records and back, and lists the JSON members of a record. A record
 * keeps the definition's name instead of its pointer, so the way back needs a lookup. Interaction
 * keys and applied data are not in the record; FromSave builds each part with no keys.
 */
#include "parts/placed_part_save.hpp"

#include "engine/json_fields.hpp"
#include "engine/log.hpp"
#include "parts/blueprint.hpp"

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
    // Turning to the next skin counts from a skin the part has: one past them shows the first.
    int skin = save.skinId;
    // The cast turns a negative number into a huge one, so it fails the test too. With 3 skins, 2
    // stays while 3 and -1 become 0; a definition without skins keeps the stored number.
    if (const size_t skins = definition->skins.skins.size(); skins > 0 && size_t(skin) >= skins) {
      engine::LogInfo("Part {} has no skin {}; skin 0 is used", save.partName, skin);
      skin = 0;
    }
    parts.emplace_back(save.position, save.orientation, skin, definition, std::vector<std::string>{});
  }
  return parts;
}

// The table is built on the first call and shared afterwards. The pointer argument is never read;
// its type alone selects this overload.
const engine::JsonFields<PlacedPartSave>& JsonFieldsOf(const PlacedPartSave*) {
  static const auto table = engine::JsonFields<PlacedPartSave>()
                                .Field("partName", &PlacedPartSave::partName)
                                .Field("position", &PlacedPartSave::position,
                                       {[](const Vector2& v) { return Blueprint::InReach(v); }, Blueprint::kOutOfReach})
                                .Field("orientation", &PlacedPartSave::orientation)
                                .Field("skinId", &PlacedPartSave::skinId, {[](int v) { return v >= 0; }, "is negative"});
  return table;
}

}  // namespace apsis
