#pragma once
// One part of a stored design: which definition, where, how turned and mirrored, which skin.
#include <functional>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "orbit/double3.hpp"
#include "parts/orientation.hpp"
#include "parts/placed_part.hpp"

namespace apsis {

// Finds a part definition by its name or one of its old names; null when there is none. The
// definitions outlive the placed parts made from them (the asset loader owns them).
using PartLookup = std::function<const PartData*(const std::string& name)>;

struct PlacedPartSave {
  std::string partName;
  Vector2 position;
  Orientation orientation{1, 1, 0};
  int skinId = 0;

  PlacedPartSave() = default;
  explicit PlacedPartSave(const PlacedPart& part);

  // One record per part, same order; elements may be parts or pointers to them.
  template <typename Parts>
  static std::vector<PlacedPartSave> ToSave(const Parts& parts) {
    std::vector<PlacedPartSave> out;
    for (const auto& p : parts) {
      if constexpr (std::is_same_v<std::decay_t<decltype(p)>, PlacedPart>)
        out.emplace_back(p);
      else
        out.emplace_back(*p);
    }
    return out;
  }
  // Placed parts without icons, applied data built from no keys. A record whose name the lookup
  // does not know is dropped with the logged line "Could not get part by name: <name>" (so the
  // lookup itself should stay quiet).
  static std::vector<PlacedPart> FromSave(const std::vector<PlacedPartSave>& saves, const PartLookup& lookup);

};

// {"partName", "position", "orientation", "skinId"}; missing members keep a fresh record's values.
const engine::JsonFields<PlacedPartSave>& JsonFieldsOf(const PlacedPartSave*);

}  // namespace apsis
