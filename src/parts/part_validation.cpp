/*
 * Loads part definitions and gathers what is wrong with them as lines of text, going on past a
 * problem where it can so that one run shows as much as possible. ValidateParts walks a data
 * directory and CheckPartFiles takes chosen files; both lead to CheckFile, which loads one
 * definition, adds the reader's reports and then runs ValidatePartData. That function tests the
 * definition by itself first, then parses the scene template, in whose node tree output paths,
 * skin paths and texture names are looked up. An empty result means that no problem was found.
 */
#include "parts/part_validation.hpp"

#include <set>

#include "engine/files.hpp"
#include "engine/json_fields.hpp"
#include "engine/templates.hpp"
#include "parts/parser.hpp"
#include "parts/part_data.hpp"

namespace apsis {
namespace {

using Output = PartData::Switch::Output;

// The error_code overload makes an unreadable path count as absent instead of throwing, so one bad
// name cannot end the run.
bool TextureExists(const std::filesystem::path& dataDir, const std::string& name) {
  if (name.empty()) return false;
  for (const char* ext : {".png", ".jpg", ".jpeg"}) {
    std::error_code ec;
    if (std::filesystem::is_regular_file(dataDir / "Textures" / (name + ext), ec)) return true;
  }
  return false;
}

// Each number picks a child of the node reached so far: {1, 0} is the first child of the root's
// second child, and an empty path is the root itself. The result points into the template, so it
// lives only as long as the template does.
const engine::TemplateNode* ByPath(const engine::TemplateNode& root, const std::vector<int>& path) {
  const engine::TemplateNode* n = &root;
  for (int i : path) {
    if (i < 0 || i >= static_cast<int>(n->children.size())) return nullptr;
    n = &n->children[i];
  }
  return n;
}

std::string PathText(const std::vector<int>& path) {
  std::string s = "[";
  for (size_t i = 0; i < path.size(); ++i) {
    if (i) s += ',';
    s += std::to_string(path[i]);
  }
  s += ']';
  return s;
}

// Walks depth first, a node before its children, and pairs each texture with its node's name so
// that the message can say where it was found.
void CollectTextures(const engine::TemplateNode& node, std::vector<std::pair<std::string, std::string>>& out) {
  for (const engine::TemplateComponent& c : node.components) {
    if (!c.fields || !c.fields->is_object()) continue;
    auto t = c.fields->find("texture");
    if (t != c.fields->end() && t->is_string()) out.emplace_back(node.name, t->get<std::string>());
  }
  for (const engine::TemplateNode& child : node.children) CollectTextures(child, out);
}

}  // namespace

std::vector<std::string> ValidatePartData(const PartData& part, const std::filesystem::path& dataDir) {
  std::vector<std::string> problems;
  auto problem = [&](const std::string& what) { problems.push_back("part " + part.name + ": " + what); };

  if (part.hitbox.empty()) problem("has no hitbox strip");
  for (size_t i = 0; i < part.hitbox.size(); ++i) {
    const auto& pts = part.hitbox[i].hitboxPoints;
    if (pts.size() < 2) problem("hitbox strip " + std::to_string(i) + " has fewer than two points");
    // The comparison is negated so that a NaN half width is reported too. A strip is shrunk
    // inwards by EdgeOffset on every side, so a half width of 0.001 or less would leave it no
    // width.
    for (const Vector3& p : pts)
      if (!(p.z > PartData::Hitbox::EdgeOffset))
        problem("hitbox strip " + std::to_string(i) + " has a half width that is not above 0.001");
  }
  for (size_t i = 0; i < part.attachmentSurfaces.size(); ++i) {
    const Vector2 s = part.attachmentSurfaces[i].size;
    // Exactly one component must be nonzero: {2, 0} passes, while {1, 1} and {0, 0} are both
    // reported.
    if ((s.x != 0) == (s.y != 0)) problem("attachment surface " + std::to_string(i) + " is not horizontal or vertical");
  }

  std::vector<std::string> variableNames;
  for (const auto& v : part.switchData.variables) {
    // Variables are checked against an empty name list, while outputs below are checked against
    // the collected names. A name is collected even if its own code fails, so outputs that use it
    // are still checked with it known.
    if (std::string why = Parser::Check(v.code, {}); !why.empty())
      problem("variable " + v.switchName + " \"" + v.code + "\": " + why);
    variableNames.push_back(v.switchName);
  }

  // tmpl stays null when there is no usable template, and the checks that need one are then
  // skipped. parsed owns the tree that tmpl and the ByPath results point into, so it has to live
  // to the end of the function.
  const engine::Template* tmpl = nullptr;
  std::unique_ptr<engine::Template> parsed;
  if (part.sceneTemplate.empty()) {
    problem("has no scene template");
  } else {
    auto text = engine::files::ReadText(dataDir / "Templates" / (part.sceneTemplate + ".json"));
    if (!text) {
      problem("scene template " + part.sceneTemplate + " is missing");
    } else {
      parsed = engine::Template::Parse(*text, part.sceneTemplate);
      if (!parsed) problem("scene template " + part.sceneTemplate + " is not a template");
      tmpl = parsed.get();
    }
  }
  // One source for the mass: a template with a Part gives it, and a definition's own would only disagree.
  if (tmpl && (part.mass != 0 || part.centerOfMass != Vector2{}))
    if (const engine::TemplateComponent* p = tmpl->root().FindComponent("Part"); p && p->fields && p->fields->contains("mass"))
      problem("mass and centerOfMass: the scene template's Part gives them; the definition's are not used");

  // The expression is checked for every output type; what else is checked depends on what the
  // type's path or indices refer to.
  for (size_t i = 0; i < part.switchData.outputs.size(); ++i) {
    const Output& o = part.switchData.outputs[i];
    std::string what = "output " + std::to_string(i) + " \"" + o.code + "\"";
    if (std::string why = Parser::Check(o.code, variableNames); !why.empty()) problem(what + ": " + why);
    switch (o.type) {
      case Output::Type::Active:
      case Output::Type::SpriteColor:
        if (tmpl && !ByPath(tmpl->root(), o.path)) problem(what + ": path " + PathText(o.path) + " is not in the template");
        break;
      // Both types need a SpriteMesh at the path, but only SetMesh moves a single point and so has
      // its index checked.
      case Output::Type::SetMesh:
      case Output::Type::MeshColor: {
        const engine::TemplateNode* target = tmpl ? ByPath(tmpl->root(), o.path) : nullptr;
        if (!tmpl) break;
        if (!target) {
          problem(what + ": path " + PathText(o.path) + " is not in the template");
          break;
        }
        const engine::TemplateComponent* mesh = target->FindComponent("SpriteMesh");
        if (!mesh) {
          problem(what + ": path " + PathText(o.path) + " has no SpriteMesh");
          break;
        }
        const engine::Json* spine = mesh->fields && mesh->fields->contains("points") ? &(*mesh->fields)["points"] : nullptr;
        // A missing or non-array "points" counts as zero points, so any SetMesh index is then
        // reported.
        const int points = spine && spine->is_array() ? static_cast<int>(spine->size()) : 0;
        if (o.type == Output::Type::SetMesh && (o.index < 0 || o.index >= points))
          problem(what + ": the SpriteMesh at " + PathText(o.path) + " has no point " + std::to_string(o.index));
        break;
      }
      case Output::Type::Hitbox:
        // The order matters: hitboxIndex is proved in range before it is used to reach the strip
        // whose points bound index.
        if (o.hitboxIndex < 0 || o.hitboxIndex >= static_cast<int>(part.hitbox.size()) || o.index < 0 ||
            o.index >= static_cast<int>(part.hitbox[o.hitboxIndex].hitboxPoints.size()))
          problem(what + ": no hitbox point " + std::to_string(o.hitboxIndex) + "/" + std::to_string(o.index));
        break;
      case Output::Type::Surface:
        if (o.index < 0 || o.index >= static_cast<int>(part.attachmentSurfaces.size()))
          problem(what + ": no attachment surface " + std::to_string(o.index));
        break;
      default: break;
    }
  }

  // A surfaceId of -1 marks a free face and is allowed. With two attachment surfaces, -1, 0 and 1
  // pass, and 2 or -2 is reported.
  for (const auto& d : part.dragSurfaces)
    if (d.surfaceId < -1 || d.surfaceId >= static_cast<int>(part.attachmentSurfaces.size()))
      problem("drag surface names attachment surface " + std::to_string(d.surfaceId));

  for (size_t i = 0; i < part.skins.skins.size(); ++i) {
    const auto& skin = part.skins.skins[i];
    // Empty entries are legal and are stepped over, yet still counted, so the number in a message
    // is the skin id.
    if (!skin) continue;
    for (const SpriteRef* s : {&skin->texture, &skin->shading, &skin->icon})
      if (!s->empty() && !TextureExists(dataDir, s->texture))
        problem("skin " + std::to_string(i) + " names the missing texture " + s->texture);
  }
  if (tmpl) {
    for (const auto& p : part.skins.paths)
      if (!ByPath(tmpl->root(), p.path)) problem("skin path " + PathText(p.path) + " is not in the template");
    std::vector<std::pair<std::string, std::string>> textures;
    CollectTextures(tmpl->root(), textures);
    for (const auto& [node, texture] : textures)
      if (!TextureExists(dataDir, texture)) problem("node " + node + " names the missing texture " + texture);
  }
  return problems;
}

namespace {

// A definition that fails to load gives one line and ends there; otherwise the reader's reports
// come before the validation problems.
void CheckFile(const std::filesystem::path& file, const std::filesystem::path& dataDir,
               std::vector<std::string>& problems) {
  // Lines name the file, as every validator's do: "part Name: what" becomes "<file>: what".
  const std::string prefix = "part " + file.stem().string() + ": ";
  // Swaps the part prefix for the file path: for Tank.json, "part Tank: has no scene template"
  // becomes the path, a colon and "has no scene template". Lines without the prefix are kept
  // whole.
  auto add = [&](std::string line) {
    if (line.starts_with(prefix)) line.erase(0, prefix.size());
    problems.push_back(file.string() + ": " + line);
  };
  std::string error;
  engine::JsonRead report;
  auto part = LoadPartData(file, &error, &report);
  if (!part) return add(error);
  for (const auto& p : report.problems()) add(p.Text());
  for (auto& p : ValidatePartData(*part, dataDir)) add(std::move(p));
}

}  // namespace

std::vector<std::string> ValidateParts(const std::filesystem::path& dataDir) {
  std::vector<std::string> problems;
  auto files = engine::files::ListFiles(dataDir / "Parts");
  // A folder that lists no files is itself a problem, so a wrong dataDir does not pass as a clean
  // result.
  if (files.empty()) problems.push_back("no part definitions in " + (dataDir / "Parts").string());
  for (const auto& file : files)
    if (file.extension() == ".json") CheckFile(file, dataDir, problems);
  return problems;
}

// Looks only at the path, not the disk: data/Parts/Tank.json is accepted,
// data/Templates/Parts/Tank.json is not.
bool IsPartDefinitionFile(const std::filesystem::path& file) {
  auto folder = file.parent_path();
  return file.extension() == ".json" && folder.filename() == "Parts" &&
         folder.parent_path().filename() != "Templates";
}

std::vector<std::string> CheckPartFiles(const std::vector<std::filesystem::path>& files) {
  if (files.empty()) return ValidateParts(engine::files::DataDir());
  std::vector<std::string> problems;
  // Going up twice finds the data directory: data/Parts/Tank.json gives data, where Templates and
  // Textures are looked up.
  for (const auto& file : files) CheckFile(file, file.parent_path().parent_path(), problems);
  return problems;
}

}  // namespace apsis
