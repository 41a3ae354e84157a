#pragma once
// One part of a stored design: which definition, where, how turned and mirrored, which skin.
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>

#include "parts/orientation.hpp"
#include "parts/vectors.hpp"

namespace apsis {

struct PlacedPartSave {
  std::string partName;
  Vector2 position;
  Orientation orientation{1, 1, 0};
  int skinId = 0;

  nlohmann::ordered_json ToJson() const;
  // Missing members keep the values of a fresh record; a member of the wrong type is an error
  // (nullopt, with the reason in error, naming the member under place) so a design is never
  // read half.
  static std::optional<PlacedPartSave> FromJson(const nlohmann::ordered_json& j, const std::string& place,
                                                std::string* error);
};

}  // namespace apsis
