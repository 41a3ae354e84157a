#include <algorithm>
#include <map>

#include "engine/files.hpp"
#include "engine/registry.hpp"
#include "engine/templates.hpp"
#include "flight/module.hpp"
#include "flight/modules/engine_module.hpp"
#include "flight/modules/link_module.hpp"
#include "flight/modules/resource_module.hpp"
#include "flight/part.hpp"
#include "parts/part_data.hpp"

namespace apsis {

namespace {

// What the build statistics read of a module.
void AddModuleFacts(const Module& module, PartTemplateInfo& info) {
  if (const auto* e = dynamic_cast<const EngineModule*>(&module)) {
    info.engines.push_back({e->thrust, e->consumption.ValueOrLocal(), e->interstagePath});
  } else if (const auto* tank = dynamic_cast<const ResourceModule*>(&module)) {
    if (!tank->unknownType && tank->resourceType != Resource::Type::Power && tank->resourceSpace > 0)
      info.fuel += std::clamp(tank->resourceAmount.ValueOrLocal(), 0.0f, tank->resourceSpace);
  } else if (dynamic_cast<const ControlModule*>(&module)) {
    info.control = true;
  }
}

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
      // Parachutes and separators are known by their type name.
      if (c.type == "ParachuteModule") info->parachute = true;
      if (c.type == "SeparatorModule") info->separator = true;
      if (!type || !type->create) continue;
      std::unique_ptr<engine::Component> made = type->create();
      auto* module = dynamic_cast<Module*>(made.get());
      if (!module) continue;
      engine::Template::ReadComponent(c, *module);
      for (std::string& line : module->DescriptionVariables()) info->descriptionLines.push_back(std::move(line));
      AddModuleFacts(*module, *info);
    }
  }
  return cache.emplace(key, std::move(info)).first->second;
}

}  // namespace

void InstallPartDescriber() { SetPartTemplateDescriber(&DescribeFromModules); }

}  // namespace apsis
