/*
 * Turns rocket designs into JSON text and back, and stores them as files in the blueprint folder.
 * Reading is a chain: LoadBlueprint fetches the text, FromText logs a failure, Parse handles the
 * syntax, and FromJson checks the part count and reads the members. Writing uses the same field
 * table, so both directions agree on the member names. The readers report failure as nullopt, with
 * the reason passed up through an optional error string.
 */
#include "parts/blueprint.hpp"

#include <cmath>

#include "engine/json_fields.hpp"
#include "engine/log.hpp"
#include "save/object_file.hpp"
#include "save/object_file_utility.hpp"
#include "save/saving_paths.hpp"

namespace apsis {
namespace {

// The file of a stored name, or nothing when the name could reach outside the blueprint folder.
// Names come from the folder listing, but the caller may pass on anything a player typed.
std::optional<ObjectFile> BlueprintFile(const std::string& name) {
  // The length 3 is given because the set ends in a NUL byte; without it the constructor would
  // stop there and a NUL in a name would pass. Dots are allowed: the name ".." becomes the file
  // name "...bp", not a parent folder.
  if (name.find_first_of(std::string("/\\\0", 3)) != std::string::npos) {
    engine::LogError("Refused blueprint name with a path in it: {}", name);
    return std::nullopt;
  }
  return Saving::BlueprintLocation().ToFile(name + "." + Blueprint::kExtension, false);
}

}  // namespace

const engine::JsonFields<Blueprint>& JsonFieldsOf(const Blueprint*) {
  static const auto table = engine::JsonFields<Blueprint>()
                                .Field("saveName", &Blueprint::saveName)
                                .Field("cameraPosition", &Blueprint::cameraPosition, {[](const Vector3& v) { return Blueprint::InReach(v); }, Blueprint::kOutOfReach})
                                .Field("parts", &Blueprint::parts)
                                .Field("rotation", &Blueprint::rotation);
  return table;
}

// The limit itself is in reach: 100000 passes and 100001 does not. A NaN coordinate fails the
// comparison and so counts as out of reach.
bool Blueprint::InReach(const Vector2& v) { return std::fabs(v.x) <= kMaxCoordinate && std::fabs(v.y) <= kMaxCoordinate; }

bool Blueprint::InReach(const Vector3& v) { return InReach(Vector2{v.x, v.y}) && std::fabs(v.z) <= kMaxCoordinate; }

engine::Json Blueprint::ToJson() const { return engine::WriteJsonValue(*this); }

std::string Blueprint::ToText(bool indented) const { return engine::DumpJson(ToJson(), indented); }

std::optional<Blueprint> Blueprint::Parse(std::string_view text, std::string* error) {
  std::string parseError;
  std::optional<engine::Json> j = engine::ParseJson(text, &parseError);
  if (!j) {
    if (error) *error = "not valid JSON (" + parseError + ")";
    return std::nullopt;
  }
  return FromJson(*j, error);
}

std::optional<Blueprint> Blueprint::FromJson(const engine::Json& j, std::string* error) {
  auto fail = [&](const std::string& why) -> std::optional<Blueprint> {
    if (error) *error = why;
    return std::nullopt;
  };
  if (!j.is_object()) return fail("not a blueprint (the text is not a JSON object)");
  // Counted before the members are read, so an oversized list is refused without building its
  // parts. 10000 entries pass, 10001 do not. A missing list, or one that is not an array, is left
  // to the field table.
  if (auto list = j.find("parts"); list != j.end() && list->is_array() && list->size() > kMaxParts)
    return fail("parts: " + std::to_string(list->size()) + " parts; a design holds at most " +
                std::to_string(kMaxParts));
  // A design is read whole or not at all: any member that is wrong or does not fit refuses it.
  engine::JsonRead report;
  Blueprint blueprint;
  engine::ReadJsonValue(j, blueprint, report, "");
  if (!report.clean()) return fail(report.First());
  return blueprint;
}

std::optional<Blueprint> Blueprint::FromText(std::string_view text, std::string_view source,
                                             std::string* error) {
  // Collected in a local string, so the reason can be logged even when the caller passes no error
  // string.
  std::string why;
  std::optional<Blueprint> blueprint = Parse(text, &why);
  if (!blueprint) {
    engine::LogError("Could not read blueprint {}: {}", source, why);
    if (error) *error = why;
  }
  return blueprint;
}

std::vector<std::string> Blueprint::GetBlueprintNames() {
  std::vector<std::string> names;
  for (const ObjectFile& file : Saving::BlueprintLocation().FilesAtLocation())
    if (file.GetPathExtention() == kExtension) names.push_back(file.FileName(false));
  return names;
}

std::optional<std::string> Blueprint::CreateBlueprint(const std::string& blueprintName,
                                                      const Blueprint& blueprint) {
  std::string name = ObjectFileUtility::Escape(blueprintName);
  // Tested after the cleaning, so a name made up of refused characters gets the fallback as well
  // as an empty one.
  if (name.empty()) name = kUnnamed;
  ObjectPath folder = Saving::BlueprintLocation();
  if (!folder.CreatePath()) {
    engine::LogError("Cannot create the blueprint folder {}", folder.path);
    return std::nullopt;
  }
  ObjectFile file = folder.ToFile(name + "." + kExtension, false);
  // Must come before the write, and can change the name file holds; that is why the name returned
  // below is taken from file and not from name.
  if (!file.PreventOverwrite()) {
    engine::LogError("Every numbered name of blueprint {} is taken: nothing is written", name);
    return std::nullopt;
  }
  if (!file.FlushJUTILObject(blueprint.ToJson())) return std::nullopt;
  return file.FileName(false);
}

std::optional<Blueprint> Blueprint::LoadBlueprint(const std::string& name, std::string* error) {
  // A refused name or a missing file returns without a reason, so text left from an earlier call
  // has to go first. An empty error after nullopt then means there was nothing to load, a filled
  // one that the file was bad.
  if (error) error->clear();
  std::optional<ObjectFile> file = BlueprintFile(name);
  if (!file || !file->Exists()) return std::nullopt;
  std::string why;
  std::optional<std::string> text = file->ReadContent(&why, kMaxFileBytes);
  if (!text) {
    engine::LogError("Could not read blueprint {}: {}", file->path, why);
    if (error) *error = "the file cannot be read: " + why;
    return std::nullopt;
  }
  return FromText(*text, file->path, error);
}

bool Blueprint::DeleteBlueprint(const std::string& name) {
  std::optional<ObjectFile> file = BlueprintFile(name);
  return file && file->Delete();
}

}  // namespace apsis
