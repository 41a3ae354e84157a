/*
 * Walks a template's nodes and components and returns the faults it finds in references, value
 * tables, resource types, animations and events as lines of text. A Checker first collects ids and
 * paths from the whole tree, because a reference may point to a node that comes later. The
 * component checks resolve against those ids and also note which operations a value entry calls
 * and which entries an operation writes. The cycle search comes last, since it needs both maps
 * complete. Operations and event fields are looked up in the registry, so the component types have
 * to be registered beforehand.
 */
#include "flight/flight_validation.hpp"

#include <cmath>
#include <functional>
#include <map>
#include <set>

#include "engine/json.hpp"
#include "engine/registry.hpp"
#include "engine/templates.hpp"
#include "flight/modules/move_module.hpp"
#include "flight/resources/resource.hpp"

namespace apsis {

namespace {
using engine::Json;
using engine::TemplateComponent;
using engine::TemplateNode;

// What an id stands for. The node is set in either case, so a caller that wants the node can use a
// component's id as well.
struct Target {
  const TemplateNode* node = nullptr;
  const TemplateComponent* component = nullptr;  // null when the id names a node
};

// An entry of a values table: the table's component and the index.
using Entry = std::pair<const TemplateComponent*, int>;

// Serves one run over one template. It keeps pointers into the template's nodes and components, so
// the template has to outlive it and stay unchanged meanwhile.
class Checker {
 public:
  Checker(const engine::Template& tpl, std::string label) : label_(std::move(label)) {
    Collect(tpl.root(), tpl.root().name);
  }

  std::vector<std::string> Run() {
    for (const auto& [node, path] : nodes_)
      for (size_t i = 0; i < node->components.size(); ++i) CheckComponent(*node, node->components[i], path);
    FindCycles();
    // Moves the list out, which leaves the checker spent after one call.
    return std::move(problems_);
  }

 private:
  void Collect(const TemplateNode& node, const std::string& path) {
    nodes_.emplace_back(&node, path);
    // Nodes and components share one table of ids, and a later duplicate replaces the earlier
    // entry.
    if (!node.id.empty()) ids_[node.id] = {&node, nullptr};
    for (const auto& c : node.components) {
      // The address of the component serves as its identity in all the maps, so two components of
      // the same type stay apart.
      paths_[&c] = path;
      if (!c.id.empty()) ids_[c.id] = {&node, &c};
    }
    for (const auto& child : node.children) Collect(child, path + "/" + child.name);
  }

  void Problem(const std::string& section, const std::string& what) {
    problems_.push_back(label_ + ": " + section + ": " + what);
  }

  // Accepts only an object whose "$ref" is a string and a known id. The caller reports the
  // failure, because only it knows what the reference was for.
  std::optional<Target> Resolve(const Json& ref) const {
    if (!ref.is_object()) return std::nullopt;
    auto it = ref.find("$ref");
    if (it == ref.end() || !it->is_string()) return std::nullopt;
    auto found = ids_.find(it->get<std::string>());
    if (found == ids_.end()) return std::nullopt;
    return found->second;
  }

  // The component a Handle<T> reference gives: the named component, or the first of the type on a node.
  static const TemplateComponent* ComponentOf(const Target& t, std::string_view type) {
    // An empty type accepts whatever component is named. For a node id it means the node's first
    // component, or null when the node has none.
    if (t.component) return type.empty() || t.component->type == type ? t.component : nullptr;
    if (type.empty()) return t.node->components.empty() ? nullptr : &t.node->components.front();
    return t.node->FindComponent(type);
  }

  // An unregistered component type, an unknown operation and one with another kind of argument all
  // give false.
  static bool HasFloatOperation(const TemplateComponent& c, const std::string& op) {
    const engine::ComponentType* type = engine::Registry::Get().Find(c.type);
    const engine::OperationInfo* info = type ? type->FindOperation(op) : nullptr;
    return info && info->arg == engine::ArgKind::Float;
  }

  // A value holder's table entry; nullopt for a local holder. Reports a missing table or index.
  std::optional<Entry> Holder(const Json& j, const std::string& section) {
    if (!j.is_object()) return std::nullopt;
    bool external = false;
    engine::ReadJson(j, "useExternalReference", external);
    // A holder without the flag, or with it false, keeps its own value and has nothing to check.
    if (!external) return std::nullopt;
    // Starting at -1 makes an absent index fail the range test below instead of passing as entry
    // 0.
    int index = -1;
    engine::ReadJson(j, "index", index);
    auto table = j.find("valuesHolder");
    std::optional<Target> t = table == j.end() ? std::nullopt : Resolve(*table);
    const TemplateComponent* values = t ? ComponentOf(*t, "ValuesModule") : nullptr;
    if (!values) {
      Problem(section, "refers to no ValuesModule (valuesHolder)");
      return std::nullopt;
    }
    const int size = TableSize(*values);
    if (index < 0 || index >= size) {
      Problem(section, "index " + std::to_string(index) + " is outside the values table of " + std::to_string(size));
      return std::nullopt;
    }
    return Entry{values, index};
  }

  static int TableSize(const TemplateComponent& values) {
    // A table without fields or without a "values" array has size 0, so any index into it is
    // reported.
    if (!values.fields) return 0;
    auto v = values.fields->find("values");
    return v != values.fields->end() && v->is_array() ? static_cast<int>(v->size()) : 0;
  }

  // Every value holder anywhere in the fields (objects that say whether they refer to a table).
  void ScanHolders(const Json& j, const std::string& section) {
    if (j.is_object()) {
      if (j.contains("useExternalReference")) {
        Holder(j, section);
        // Nothing inside a holder is searched further; its reference has been checked as a whole.
        return;
      }
      // The section grows with the descent, so a problem names its exact place, such as
      // "animationElements[2]" followed by the key.
      for (auto it = j.begin(); it != j.end(); ++it) ScanHolders(it.value(), section + "." + it.key());
    } else if (j.is_array()) {
      for (size_t i = 0; i < j.size(); ++i) ScanHolders(j[i], section + "[" + std::to_string(i) + "]");
    }
  }

  // Runs the checks for the component's type first, then the ones that apply to any type: value
  // holders and event fields. Type names that match no branch still get the latter two.
  void CheckComponent(const TemplateNode& node, const TemplateComponent& c, const std::string& path) {
    if (!c.fields || !c.fields->is_object()) return;
    const Json& f = *c.fields;
    const std::string section = path + " " + c.type;
    const engine::ComponentType* type = engine::Registry::Get().Find(c.type);
    if (c.type == "ValuesModule") CheckValues(c, section);
    else if (c.type == "LinkModule") CheckLink(c, section);
    else if (c.type == "MoveModule") CheckMove(f, section);
    else if (c.type == "EngineModule") CheckEngine(node, f, section);
    if (c.type == "ResourceModule" || c.type == "FlowModule") CheckResourceType(f, section);
    // CheckValues already passes the a, b and output of each link through Holder, so another scan
    // would report their faults twice.
    if (c.type != "ValuesModule") ScanHolders(f, section);
    // Which fields are events is known only from the registry, so an unregistered type ends here.
    if (!type) return;
    for (const auto& field : type->fields)
      if (field.kind == engine::FieldKind::Event)
        if (auto e = f.find(field.name); e != f.end()) CheckEvent(node, *e, section + "." + field.name);
  }

  // Checks the listeners of each entry and the holders of each link, and records both as edges for
  // FindCycles: an entry leads to the operations it calls, and Recalculate leads to the entries
  // that the links write.
  void CheckValues(const TemplateComponent& c, const std::string& section) {
    const Json& f = *c.fields;
    auto values = f.find("values");
    if (values != f.end() && values->is_array())
      for (size_t i = 0; i < values->size(); ++i) {
        const Json& entry = (*values)[i];
        auto methods = entry.is_object() ? entry.find("methodsHolder") : entry.end();
        if (!entry.is_object() || methods == entry.end() || !methods->is_array()) continue;
        for (size_t k = 0; k < methods->size(); ++k) {
          const Json& m = (*methods)[k];
          const std::string at = section + ".values[" + std::to_string(i) + "].methodsHolder[" + std::to_string(k) + "]";
          std::string name;
          engine::ReadJson(m, "methodName", name);
          auto ref = m.is_object() ? m.find("component") : m.end();
          std::optional<Target> t = ref == m.end() ? std::nullopt : Resolve(*ref);
          const TemplateComponent* target = t ? ComponentOf(*t, "") : nullptr;
          if (!target) {
            Problem(at, "names no component of this template");
            continue;
          }
          if (!HasFloatOperation(*target, name)) {
            Problem(at, "no operation " + name + "(float) on " + target->type);
            continue;
          }
          // Only a listener that passed both tests becomes an edge; a broken one is reported and
          // cannot take part in a cycle.
          listeners_[{&c, static_cast<int>(i)}].push_back({target, name});
        }
      }
    auto links = f.find("links");
    if (links != f.end() && links->is_array())
      for (size_t i = 0; i < links->size(); ++i) {
        const Json& link = (*links)[i];
        const std::string at = section + ".links[" + std::to_string(i) + "]";
        if (!link.is_object()) continue;
        for (const char* input : {"a", "b"})
          if (auto h = link.find(input); h != link.end()) Holder(*h, at + "." + input);
        // All outputs are filed under this module's Recalculate. An entry whose listener calls it
        // thus reaches each linked output, including itself if a link writes back to it.
        if (auto out = link.find("output"); out != link.end())
          if (auto e = Holder(*out, at + ".output")) writes_[{&c, "Recalculate"}].push_back(*e);
      }
  }

  void CheckLink(const TemplateComponent& c, const std::string& section) {
    const Json& f = *c.fields;
    auto size = [&](const char* key) {
      auto it = f.find(key);
      return it != f.end() && it->is_array() ? it->size() : 0;
    };
    // The two arrays are matched by position. A missing one counts as 0, so both absent passes,
    // while 3 modifiers with 2 types are reported.
    if (size("modifiers") != size("types"))
      Problem(section + ".types", std::to_string(size("types")) + " types for " + std::to_string(size("modifiers")) +
                                      " modifiers");
    // Only an Out that refers to a table entry makes an edge; a local one can trigger no listener
    // of a table.
    if (auto out = f.find("Out"); out != f.end())
      if (auto e = Holder(*out, section + ".Out")) writes_[{&c, "Calculate"}].push_back(*e);
  }

  void CheckResourceType(const Json& f, const std::string& section) {
    auto t = f.find("resourceType");
    if (t == f.end()) return;
    // The value is compared again after narrowing, because 4294967298 would shrink to 2 as an int
    // and pass for power.
    if (!t->is_number_integer() || !Resource::IsType(static_cast<int>(t->get<long long>())) ||
        t->get<long long>() != static_cast<int>(t->get<long long>()))
      Problem(section + ".resourceType", "is no resource type (0 fuel, 1 solid fuel, 2 power); the module is left out");
  }

  // An engine without an interstage path counts as covered and never starts; a path must lead to an
  // object of the part.
  void CheckEngine(const TemplateNode& root, const Json& f, const std::string& section) {
    auto path = f.find("interstagePath");
    if (path == f.end() || !path->is_array() || path->empty()) {
      Problem(section + ".interstagePath", "is empty: the engine counts as covered and can never start");
      return;
    }
    // The path starts at the node that holds the engine, and each number picks a child one level
    // down: [0, 2] means the third child of the first child.
    const TemplateNode* n = &root;
    for (const Json& index : *path) {
      if (!index.is_number_integer() || index.get<long long>() < 0 ||
          static_cast<std::size_t>(index.get<long long>()) >= n->children.size()) {
        // One bad index ends the check, as the later ones have no node to count from.
        Problem(section + ".interstagePath", "leads to no object of the part");
        return;
      }
      n = &n->children[static_cast<std::size_t>(index.get<long long>())];
    }
  }

  void CheckMove(const Json& f, const std::string& section) {
    // The start value lets a missing animationTime pass; 0 is accepted too, and only an unreadable
    // or negative one is reported.
    float duration = 1;
    if (auto a = f.find("animationTime"); a != f.end() && (!engine::field_io::Read(*a, duration) || duration < 0))
      Problem(section + ".animationTime", "is not a duration of 0 or more seconds");
    auto elements = f.find("animationElements");
    if (elements == f.end() || !elements->is_array()) return;
    for (size_t k = 0; k < elements->size(); ++k) {
      const Json& e = (*elements)[k];
      const std::string at = section + ".animationElements[" + std::to_string(k) + "]";
      int type = 0;
      engine::ReadJson(e, "type", type);
      using T = MoveModule::Type;
      const char* needs = nullptr;
      // Finds the reference that the element type works on. The two centre types need none, and
      // the continue for an unknown type skips the element's remaining check.
      switch (type) {
        case int(T::RotationZ): case int(T::Scale): case int(T::Position): case int(T::Active):
        case int(T::Inactive): needs = "transform"; break;
        case int(T::SpriteColor): needs = "spriteRenderer"; break;
        case int(T::ImageColor): needs = "image"; break;
        case int(T::SoundVolume): needs = "audioSource"; break;
        case int(T::CenterOfMass): case int(T::CenterOfDrag): break;
        default: Problem(at + ".type", "unknown element type " + std::to_string(type)); continue;
      }
      if (needs) {
        auto r = e.is_object() ? e.find(needs) : e.end();
        // The reference passes as soon as it resolves to a node or a component.
        if (r == e.end() || !Resolve(*r)) Problem(at + "." + needs, "names nothing in this template");
      }
    }
  }

  // Each call needs a target in this template and an operation that some component on the target's
  // node offers. An absent or non-array field has no calls to check.
  void CheckEvent(const TemplateNode& own, const Json& calls, const std::string& section) {
    if (!calls.is_array()) return;
    const engine::Registry& reg = engine::Registry::Get();
    for (size_t i = 0; i < calls.size(); ++i) {
      const Json& call = calls[i];
      const std::string at = section + "[" + std::to_string(i) + "]";
      std::string component, operation;
      engine::ReadJson(call, "component", component);
      engine::ReadJson(call, "operation", operation);
      auto target = call.is_object() ? call.find("target") : call.end();
      std::optional<Target> t = target == call.end() ? std::nullopt : Resolve(*target);
      if (!t) {
        Problem(at, "target names nothing in this template");
        continue;
      }
      bool found = false;
      for (const auto& c : t->node->components) {
        // A call that names a component type is held to it; with an empty name any component of
        // the node may supply the operation.
        if (!component.empty() && c.type != component) continue;
        const engine::ComponentType* type = reg.Find(c.type);
        if (type && type->FindOperation(operation)) found = true;
      }
      if (!found)
        Problem(at, "no operation " + operation + " on " + (component.empty() ? t->node->name : component));
    }
    (void)own;
  }

  // Listener edges: an entry's listener writes the entries its operation writes.
  void FindCycles() {
    std::map<Entry, int> state;  // 1 on the walk, 2 done
    std::vector<Entry> walk;
    // Depth-first walk along listener, operation and written entry. Returns true once a cycle has
    // been reported, which unwinds the whole search, so at most one cycle is reported per
    // template.
    std::function<bool(const Entry&)> visit = [&](const Entry& e) {
      state[e] = 1;
      walk.push_back(e);
      for (const auto& [component, method] : listeners_[e]) {
        for (const Entry& next : writes_[{component, method}]) {
          // Meeting an entry that is still on the walk closes a loop. The lead-in to it is left
          // out of the text: a walk of 0, 1, 2 whose last entry writes 1 gives "entry 1 -> entry 2
          // -> entry 1".
          if (state[next] == 1) {
            std::string chain;
            bool on = false;
            for (const Entry& w : walk) {
              if (w == next) on = true;
              if (on) chain += "entry " + std::to_string(w.second) + " -> ";
            }
            Problem(paths_[next.first] + " ValuesModule.values[" + std::to_string(next.second) + "]",
                    "value listeners form a cycle: " + chain + "entry " + std::to_string(next.second));
            return true;
          }
          // Entries in state 2 are skipped, since everything reachable from them is known to hold
          // no cycle.
          if (state[next] == 0 && visit(next)) return true;
        }
      }
      walk.pop_back();
      state[e] = 2;
      return false;
    };
    // A cycle passes only through entries with listeners, so starting from these is enough. The
    // lookups in visit may add empty keys during this loop; std::map keeps its iterators and
    // references valid through that, which a vector or a hash map would not.
    for (const auto& [entry, list] : listeners_)
      if (state[entry] == 0 && visit(entry)) return;
  }

  std::string label_;
  std::vector<std::pair<const TemplateNode*, std::string>> nodes_;
  std::map<std::string, Target, std::less<>> ids_;
  std::map<const TemplateComponent*, std::string> paths_;
  // For each table entry, the operations called when it changes, as component and operation name.
  std::map<Entry, std::vector<std::pair<const TemplateComponent*, std::string>>> listeners_;
  // For each component and operation name, the table entries the operation writes. The key has the
  // form of a listener above, so FindCycles can step from one map to the other.
  std::map<std::pair<const TemplateComponent*, std::string>, std::vector<Entry>> writes_;
  std::vector<std::string> problems_;
};

}  // namespace

// The label opens each line, which tells the templates apart when the results of several are put
// together. The list is empty when the checks found nothing to report.
std::vector<std::string> ValidateFlightTemplate(const engine::Template& tpl, const std::string& label) {
  return Checker(tpl, label).Run();
}

}  // namespace apsis
