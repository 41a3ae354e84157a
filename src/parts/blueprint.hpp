#pragma once
// The stored form of a rocket design: blueprint files (".bp", indented), the launch record and
// the text handed to sharing (one line). Readers take either form.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "orbit/double3.hpp"
#include "parts/placed_part_save.hpp"

namespace apsis {

struct Blueprint {
  using PlacedPartSave = apsis::PlacedPartSave;

  static constexpr const char* kExtension = "bp";
  static constexpr const char* kUnnamed = "Unnamed Blueprint";
  // More parts than a full build area holds: a design beyond it is refused when read.
  static constexpr size_t kMaxParts = 10000;
  // Positions and the camera lie within this many units of the origin: far beyond any build area,
  // near enough that moving a design (centring, launching) stays exact on the half-unit lattice.
  static constexpr float kMaxCoordinate = 100000;
  static constexpr const char* kOutOfReach = "is far outside the build area (beyond 100000 units)";
  static bool InReach(const Vector2& v);
  static bool InReach(const Vector3& v);
  // A blueprint file is read up to this size (a design of kMaxParts is about 2 MiB indented).
  static constexpr size_t kMaxFileBytes = size_t(8) << 20;

  std::string saveName;
  Vector3 cameraPosition;
  std::vector<PlacedPartSave> parts;
  int rotation = 0;

  Blueprint() = default;
  // saveName stays empty; parts may be placed parts or pointers to them.
  template <typename Parts>
  Blueprint(Vector3 cameraPosition_, const Parts& placedParts, int rotation_)
      : cameraPosition(cameraPosition_), parts(PlacedPartSave::ToSave(placedParts)), rotation(rotation_) {}

  nlohmann::ordered_json ToJson() const;
  std::string ToText(bool indented) const;
  // The whole design or nothing: malformed JSON, a text that is not an object, a member of the
  // wrong type or more than kMaxParts parts gives nullopt and the reason in error. Parse logs nothing; FromText also
  // logs the reason naming source.
  static std::optional<Blueprint> Parse(std::string_view text, std::string* error = nullptr);
  // The same for a blueprint already parsed, e.g. one element of an old list of designs.
  static std::optional<Blueprint> FromJson(const nlohmann::ordered_json& j, std::string* error = nullptr);
  static std::optional<Blueprint> FromText(std::string_view text, std::string_view source,
                                           std::string* error = nullptr);

  // Names (without extension) of the ".bp" files in the blueprint folder, oldest first.
  static std::vector<std::string> GetBlueprintNames();
  // Writes the design as "<name>.bp" (name cleaned, "Unnamed Blueprint" when nothing is left,
  // " 1" … " 999" appended when taken). Gives the name written, or nullopt when writing failed.
  static std::optional<std::string> CreateBlueprint(const std::string& blueprintName,
                                                    const Blueprint& blueprint);
  // Nothing when the file is missing (error left empty) or not a valid blueprint (error set).
  static std::optional<Blueprint> LoadBlueprint(const std::string& name, std::string* error = nullptr);
  // A missing file is no error; false when the name is refused or the file could not be removed.
  static bool DeleteBlueprint(const std::string& name);
};

// {"saveName", "cameraPosition", "parts", "rotation"}.
const engine::JsonFields<Blueprint>& JsonFieldsOf(const Blueprint*);

}  // namespace apsis
