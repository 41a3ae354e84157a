/*
 * Turns JSON templates into trees of nodes and components. Parse checks the text and fills
 * TemplateNode and TemplateComponent records, collecting problems as it goes instead of stopping
 * at the first. The component records point into the JSON document, which the Template therefore
 * owns. Instantiate then works in two passes: Build creates the nodes and components and notes
 * their ids, and afterwards the fields are read, when the ids of the whole tree can be resolved.
 * LoadFrom puts the asset store in front of reading and parsing.
 */
#include "engine/templates.hpp"

#include <functional>
#include <map>
#include <set>

#include "engine/assets.hpp"
#include "engine/engine.hpp"
#include "engine/files.hpp"
#include "engine/json_fields.hpp"
#include "engine/layers.hpp"
#include "engine/log.hpp"

namespace apsis::engine {

const TemplateComponent* TemplateNode::FindComponent(std::string_view type) const {
  for (auto& c : components)
    if (c.type == type) return &c;
  return nullptr;
}

// Searches depth first, this node before its children, so a match deep in the first child wins
// over a shallow one in the second.
const TemplateComponent* TemplateNode::FindComponentInTree(std::string_view type) const {
  if (auto* c = FindComponent(type)) return c;
  for (auto& child : children)
    if (auto* c = child.FindComponentInTree(type)) return c;
  return nullptr;
}

// An empty path gives this node, and empty parts are skipped, so "Body//Arm" equals "Body/Arm".
// The first child of a matching name is taken without backtracking: if two children are called
// "Body" and just the second has an "Arm", the result is null.
const TemplateNode* TemplateNode::Find(std::string_view path) const {
  const TemplateNode* n = this;
  while (n && !path.empty()) {
    size_t slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    if (!part.empty()) {
      const TemplateNode* next = nullptr;
      for (auto& c : n->children)
        if (c.name == part) {
          next = &c;
          break;
        }
      n = next;
    }
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  }
  return n;
}

Template::~Template() = default;

namespace {

// The plain members; name, layer, components and children need the parser's own checks.
const JsonFields<TemplateNode>& NodeFields() {
  static const auto table = JsonFields<TemplateNode>()
                                .Field("id", &TemplateNode::id)
                                .Field("active", &TemplateNode::active)
                                .Field("position", &TemplateNode::position)
                                .Field("rotation", &TemplateNode::rotation)
                                .Field("scale", &TemplateNode::scale);
  return table;
}

const JsonFields<TemplateComponent>& ComponentFields() {
  static const auto table =
      JsonFields<TemplateComponent>().Field("id", &TemplateComponent::id).Field("enabled", &TemplateComponent::enabled);
  return table;
}

// State of one parse. Ids and references are gathered over the whole tree and compared at the end,
// because a reference may name an id that comes later in the text. problems may be null, and then
// reports are dropped.
struct Parser {
  std::string file;
  std::vector<std::string>* problems;
  std::set<std::string> ids;
  std::vector<std::pair<std::string, std::string>> refs;  // (section, id)

  void Problem(const std::string& section, const std::string& what) {
    if (problems) problems->push_back(file + ": " + section + ": " + what);
  }

  void CollectRefs(const Json& j, const std::string& section) {
    if (j.is_object()) {
      auto it = j.find("$ref");
      if (it != j.end()) {
        if (it->is_string())
          refs.emplace_back(section, it->get<std::string>());
        else
          Problem(section, "\"$ref\" is not a text");
        // An object with "$ref" is a leaf: its other members are not searched for references.
        return;
      }
      for (auto& v : j) CollectRefs(v, section);
    } else if (j.is_array()) {
      for (auto& v : j) CollectRefs(v, section);
    }
  }

  // Problems of a table's members, under the node or component they belong to.
  void Problems(const JsonRead& report, const std::string& section) {
    for (const auto& p : report.problems()) Problem(section, p.Text());
  }

  // Nodes and components share one set of ids. A duplicate is reported but does not stop the
  // parse; at instantiation the first one built answers to the id.
  void NoteId(const std::string& id, const std::string& section) {
    if (id.empty()) return;
    if (!ids.insert(id).second) Problem(section, "id \"" + id + "\" is used twice");
  }

  // False means the node has no usable shape or name, and it is dropped with its subtree; a
  // dropped root fails the whole parse. Other problems are recorded and parsing goes on, leaving
  // out the part concerned. path is the parent's section, so a node "Arm" under "Ship/Body"
  // reports as "Ship/Body/Arm".
  bool ParseNode(const Json& j, TemplateNode& out, const std::string& path) {
    if (!j.is_object()) {
      Problem(path, "a node is not a JSON object");
      return false;
    }
    if (auto n = j.find("name"); n == j.end() || !n->is_string()) {
      Problem(path, "node has no \"name\"");
      return false;
    } else {
      out.name = n->get<std::string>();
    }
    std::string section = path.empty() ? out.name : path + "/" + out.name;
    JsonRead report;
    NodeFields().Read(j, out, report);
    Problems(report, section);
    NoteId(out.id, section);
    if (auto l = j.find("layer"); l != j.end()) {
      if (l->is_string()) {
        // A layer name is registered on first sight, so parsing alone can take up a layer slot. A
        // negative result means none was free, and out.layer stays as it was.
        int layer = layers::Register(l->get<std::string>());
        if (layer < 0)
          Problem(section, "no room for layer \"" + l->get<std::string>() + "\"");
        else
          out.layer = layer;
      } else if (l->is_number_integer() && l->get<long long>() >= 0 && l->get<long long>() < kMaxLayers) {
        out.layer = int(l->get<long long>());
      } else {
        Problem(section, "\"layer\" is neither a layer name nor a layer number");
      }
    }

    if (auto cs = j.find("components"); cs != j.end()) {
      if (!cs->is_array()) Problem(section, "\"components\" is not a list");
      else
        for (size_t i = 0; i < cs->size(); ++i) {
          const Json& cj = (*cs)[i];
          std::string where = section + ": component " + std::to_string(i);
          TemplateComponent c;
          auto type = cj.is_object() ? cj.find("type") : cj.end();
          // The tests run from left to right: type may be read only after cj is known to be an
          // object and the member to exist.
          if (!cj.is_object() || type == cj.end() || !type->is_string() || type->get_ref<const std::string&>().empty()) {
            Problem(section, "component " + std::to_string(i) + " has no \"type\"");
            continue;
          }
          c.type = type->get<std::string>();
          where = section + " " + c.type;
          // Reported but kept in the template; Build skips it when it finds no such type.
          if (!Registry::Get().Find(c.type)) Problem(where, "unknown component type");
          JsonRead componentReport;
          ComponentFields().Read(cj, c, componentReport);
          Problems(componentReport, where);
          NoteId(c.id, where);
          if (auto f = cj.find("fields"); f != cj.end()) {
            if (f->is_object()) {
              // Points into the Template's JSON document and is not a copy. Moving c or its node
              // leaves it valid, but the document must stay unchanged as long as the template is
              // in use.
              c.fields = &*f;
              CollectRefs(*f, where);
            } else {
              Problem(where, "\"fields\" is not an object");
            }
          }
          out.components.push_back(std::move(c));
        }
    }
    if (auto ch = j.find("children"); ch != j.end()) {
      if (!ch->is_array()) Problem(section, "\"children\" is not a list");
      else
        for (const Json& cj : *ch) {
          TemplateNode child;
          if (ParseNode(cj, child, section)) out.children.push_back(std::move(child));
        }
    }
    return true;
  }
};

class Resolver : public RefResolver {
 public:
  // The keys are views of id strings inside the template, so a Resolver must not outlive it.
  // Resolve walks the list in build order and returns the first match, or null for an unknown id.
  std::vector<std::pair<std::string_view, Handle<Object>>> map;
  Object* Resolve(std::string_view id) const override {
    for (auto& [key, obj] : map)
      if (key == id) return obj.get();
    return nullptr;
  }
};

// Links a created component to its template record, so that the second pass knows whose fields to
// read.
struct Built {
  Component* component;
  const TemplateComponent* source;
};

// First pass: creates a node, its components and then its children, in template order, and adds
// what has an id to refs. Fields are left alone here, since a reference may name an object that is
// not built yet.
Node* Build(const TemplateNode& t, Node* parent, Resolver& refs, std::vector<Built>& built,
            const std::string& templateName) {
  Node* n = Node::Create(t.name, parent);
  n->SetLayer(t.layer);
  n->SetLocalPose(t.position, t.rotation);
  n->SetLocalScale(t.scale);
  if (!t.id.empty()) refs.map.emplace_back(t.id, n);
  for (auto& tc : t.components) {
    Component* c = Registry::Get().Add(*n, tc.type);
    if (!c) {
      LogError("{}: {}: unknown component type {}", templateName, t.name, tc.type);
      // The skipped component's id is not added either, so references to it resolve to null.
      continue;
    }
    c->SetEnabled(tc.enabled);
    if (!tc.id.empty()) refs.map.emplace_back(tc.id, c);
    built.push_back({c, &tc});
  }
  for (auto& child : t.children) Build(child, n, refs, built, templateName);
  // Deactivated last so children inherit the inactive state in one pass.
  if (!t.active) n->SetActive(false);
  return n;
}

}  // namespace

std::unique_ptr<Template> Template::Parse(std::string_view text, std::string name,
                                          std::vector<std::string>* problems) {
  std::string error;
  auto doc = ParseJson(text, &error);
  // Takes its own copy of name, which is moved into the template further down.
  Parser parser{name, problems, {}, {}};
  if (!doc) {
    parser.Problem("json", error);
    return nullptr;
  }
  std::unique_ptr<Template> t(new Template());
  t->name_ = std::move(name);
  // The document reaches its final place before ParseNode runs, because the component records keep
  // pointers into it.
  t->doc_ = std::make_unique<Json>(std::move(*doc));
  if (!parser.ParseNode(*t->doc_, t->root_, "")) return nullptr;
  // A reference to an unknown id is reported, yet the template is still returned.
  for (auto& [section, id] : parser.refs)
    if (!parser.ids.count(id)) parser.Problem(section, "\"$ref\" to unknown id \"" + id + "\"");
  return t;
}

const Template* Template::Load(std::string_view name) { return LoadFrom("Templates", name); }

const Template* Template::LoadFrom(std::string_view folder, std::string_view name) {
  const std::string key = std::string(folder) + "/" + std::string(name);
  // The loader checks the name before it becomes part of a path. The shared pointer held here ends
  // with this function, so the raw pointer returned relies on the asset store keeping its own.
  auto t = Assets().Get<Template>(key, [&]() -> std::shared_ptr<Template> {
    if (!files::IsSafeAssetName(name)) {
      LogError("Template name \"{}\" is not a path inside the {} folder", name, folder);
      return nullptr;
    }
    const auto path = files::DataDir() / folder / (std::string(name) + ".json");
    auto text = files::ReadText(path);
    if (!text) {
      LogError("Missing template {}", path.string());
      return nullptr;
    }
    std::vector<std::string> problems;
    // Problem lines name a template from the default folder as "Ship" and one from another folder
    // as "Folder/Ship".
    std::shared_ptr<Template> parsed = Parse(*text, folder == "Templates" ? std::string(name) : key, &problems);
    for (auto& p : problems) LogInfo("{}", p);
    if (!parsed) LogError("Template {} could not be read", path.string());
    return parsed;
  });
  return t.get();
}

// Gives names in the form Load takes: Templates/Ships/Scout.json becomes "Ships/Scout". A folder's
// own files come before those of its subfolders.
std::vector<std::string> Template::List() {
  std::vector<std::string> out;
  auto root = files::DataDir() / "Templates";
  std::function<void(const files::fs::path&, const std::string&)> walk = [&](const files::fs::path& dir,
                                                                              const std::string& prefix) {
    for (auto& f : files::ListFiles(dir))
      if (f.extension() == ".json") out.push_back(prefix + f.stem().string());
    for (auto& d : files::ListFolders(dir)) walk(d, prefix + d.filename().string() + "/");
  };
  walk(root, "");
  return out;
}

Node* Template::Instantiate(Node* parent) const {
  Engine& engine = parent ? parent->engine() : Engine::Current();
  // Lives until the function returns, so it spans both the building and the reading of fields.
  Engine::CreationBatch batch(engine);
  Resolver refs;
  std::vector<Built> built;
  Node* root = Build(root_, parent, refs, built, name_);
  // Second pass: with the whole tree built, a component on the first node can refer to one on the
  // last.
  for (auto& b : built)
    if (b.source->fields)
      if (const ComponentType* type = Registry::Get().TypeOf(*b.component))
        type->ReadFields(*b.component, *b.source->fields, &refs);
  return root;
}

// Applies a record's fields to an existing component. No resolver is passed, so there are no ids
// to look references up in. A record without fields still counts as success; false means the
// component's type is not registered.
bool Template::ReadComponent(const TemplateComponent& source, Component& out) {
  const ComponentType* type = Registry::Get().TypeOf(out);
  if (!type) return false;
  if (source.fields) type->ReadFields(out, *source.fields, nullptr);
  return true;
}

}  // namespace apsis::engine
