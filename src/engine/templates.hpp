#pragma once
// Templates: JSON node trees of components with their fields, loaded from data/Templates/ by name
// (the path below that folder without ".json"). Instantiating builds a deep copy in which every
// {"$ref": "<id>"} names the copy of the node or component with that "id"; a template can also be
// read without instantiating it (walk the tree, read a component's fields into a plain object).
// The format is described in docs/templates.md.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/json_fwd.hpp"
#include "engine/math.hpp"
#include "engine/registry.hpp"

namespace apsis::engine {

class Node;

struct TemplateComponent {
  std::string type;
  std::string id;
  bool enabled = true;
  const Json* fields = nullptr;  // null when the component has none
};

struct TemplateNode {
  std::string name;
  std::string id;
  bool active = true;
  int layer = 0;
  Vec3 position{};
  Real rotation = 0;
  Vec3 scale{1, 1, 1};
  std::vector<TemplateComponent> components;
  std::vector<TemplateNode> children;

  // This node's first component of the type name, or null.
  const TemplateComponent* FindComponent(std::string_view type) const;
  // The first in depth-first order in this node and below.
  const TemplateComponent* FindComponentInTree(std::string_view type) const;
  // "A/B" below this node.
  const TemplateNode* Find(std::string_view path) const;
};

class Template {
 public:
  ~Template();
  // Parses a template; every problem (file: section: what is wrong) is appended to problems. The
  // template is still usable when only parts of it were bad (those parts are skipped); null when the
  // text is not a template at all.
  static std::unique_ptr<Template> Parse(std::string_view text, std::string name,
                                         std::vector<std::string>* problems = nullptr);
  // data/Templates/<name>.json, parsed once and kept in the asset cache (engine/assets.hpp) until it
  // is cleared. Null, with an error logged, when missing.
  static const Template* Load(std::string_view name);
  // The same for data/<folder>/<name>.json (UI layouts live in data/UI).
  static const Template* LoadFrom(std::string_view folder, std::string_view name);
  // Template names under data/Templates (for the validator).
  static std::vector<std::string> List();

  const std::string& name() const { return name_; }
  const TemplateNode& root() const { return root_; }

  // A new copy under parent (a scene root when null). Awake/OnEnable of its components run after all
  // fields and references are set.
  Node* Instantiate(Node* parent = nullptr) const;

  // Reads the fields of a template component into out (references stay empty).
  static bool ReadComponent(const TemplateComponent& source, Component& out);
  // Reads the first component of T's registered type in the tree (or below at) into out.
  template <typename T>
  bool Read(T& out, const TemplateNode* at = nullptr) const {
    const ComponentType* t = Registry::Get().Find<T>();
    if (!t) return false;
    const TemplateComponent* c = (at ? at : &root_)->FindComponentInTree(t->name);
    return c && ReadComponent(*c, out);
  }

 private:
  Template() = default;
  std::string name_;
  std::unique_ptr<Json> doc_;
  TemplateNode root_;
};

}  // namespace apsis::engine
