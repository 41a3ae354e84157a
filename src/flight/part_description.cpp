#include <map>

#include "engine/files.hpp"
#include "engine/registry.hpp"
#include "engine/templates.hpp"
#include "flight/module.hpp"
#include "flight/part.hpp"
#include "parts/part_data.hpp"

namespace apsis {

namespace {

// The template's Part mass and the description lines of its modules, read into plain module objects
// (no scene objects are made). Shipped templates do not change during a run: each is read once per
// data folder.
std::optional<PartTemplateInfo> DescribeFromModules(const std::string& templateName) {
  if (templateName.empty()) return std::nullopt;
  static std::map<std::string, std::optional<PartTemplateInfo>> cache;
  const std::string key = (engine::files::DataDir() / templateName).native();
  if (auto it = cache.find(key); it != cache.end()) return it->second;
  std::optional<PartTemplateInfo> info;
  if (const engine::Template* tpl = engine::Template::Load(templateName)) {
    info.emplace();
    Part part;
    if (tpl->Read(part)) info->mass = part.mass;
    const engine::Registry& reg = engine::Registry::Get();
    for (const engine::TemplateComponent& c : tpl->root().components) {
      const engine::ComponentType* type = reg.Find(c.type);
      if (!type || !type->create) continue;
      std::unique_ptr<engine::Component> made = type->create();
      auto* module = dynamic_cast<Module*>(made.get());
      if (!module) continue;
      engine::Template::ReadComponent(c, *module);
      for (std::string& line : module->DescriptionVariables()) info->descriptionLines.push_back(std::move(line));
    }
  }
  return cache.emplace(key, std::move(info)).first->second;
}

}  // namespace

void InstallPartDescriber() { SetPartTemplateDescriber(&DescribeFromModules); }

}  // namespace apsis
