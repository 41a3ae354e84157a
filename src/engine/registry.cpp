/*
 * Turns names and JSON from templates into live components, field values and operation calls.
 * Registration fills one ComponentType per name through Slot. Add then creates a component with
 * its defaults, ReadFields applies the template's values as a separate step, and configured events
 * look up an operation by name on the target node's components, converting the argument to the
 * kind it takes. Unusable data is skipped, mostly with a log line, rather than stopping the load.
 * Entries live on the heap and are reused when a name is registered again, so pointers to them
 * stay valid.
 */
#include "engine/registry.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/json_fields.hpp"
#include "engine/log.hpp"
#include "engine/number_text.hpp"

namespace apsis::engine {

OpArg OpArg::As(ArgKind want) const {
  if (want == kind || kind == ArgKind::None) {
    OpArg same = *this;
    if (kind == ArgKind::None && want != ArgKind::None) same.kind = want;  // zero value of that kind
    return same;
  }
  // Numbers pass through a double, which holds any 32-bit int or float exactly.
  double num = 0;
  switch (kind) {
    case ArgKind::Int: num = i; break;
    case ArgKind::Float: num = f; break;
    case ArgKind::Bool: num = b ? 1 : 0; break;
    case ArgKind::Text: {
      ReadNumberStart(s, num);
      break;
    }
    case ArgKind::None: break;
  }
  OpArg out;
  out.kind = want;
  switch (want) {
    // Saturates: a configured 1e30 (or "nan") must not reach an undefined conversion.
    case ArgKind::Int:
      // NaN alone is unequal to itself and becomes 0. The limits are compared before the cast, so
      // 1e30 gives INT32_MAX, while -2.7 is cut towards zero to -2.
      out.i = !(num == num) ? 0 : num <= INT32_MIN ? INT32_MIN : num >= INT32_MAX ? INT32_MAX : int(num);
      break;
    case ArgKind::Float: out.f = float(num); break;
    case ArgKind::Bool: out.b = kind == ArgKind::Text ? (s == "true" || num != 0) : num != 0; break;
    case ArgKind::Text:
      // The last branch is reached by Float alone, as Text and None have already returned at the
      // top.
      out.s = kind == ArgKind::Bool ? (b ? "true" : "false")
              : kind == ArgKind::Int ? std::to_string(i)
                                     : DumpJson(Json(JsonFloat(f)), false);
      break;
    case ArgKind::None: break;
  }
  return out;
}

// ------------------------------------------------------------------ field values

namespace field_io {
namespace {
// The stored records' reading rules; a value that is wrong or does not fit keeps the field's value.
template <typename V>
bool ReadValue(const Json& j, V& out) {
  JsonRead report;
  const bool read = ReadJsonValue(j, out, report, "");
  for (const auto& p : report.problems())
    LogInfo("Template field value {}: {}; the default stays", DumpJson(j, false).substr(0, 80), p.Text());
  return read;
}
}  // namespace
// One overload per type lets the header's templates read values without including the JSON reading
// code.
bool Read(const Json& j, bool& out) { return ReadValue(j, out); }
bool Read(const Json& j, int& out) { return ReadValue(j, out); }
bool Read(const Json& j, long long& out) { return ReadValue(j, out); }
bool Read(const Json& j, float& out) { return ReadValue(j, out); }
bool Read(const Json& j, double& out) { return ReadValue(j, out); }
bool Read(const Json& j, std::string& out) { return ReadValue(j, out); }
bool Read(const Json& j, Vec2& out) { return ReadValue(j, out); }
bool Read(const Json& j, Vec3& out) { return ReadValue(j, out); }
bool Read(const Json& j, Vec4& out) { return ReadValue(j, out); }
bool Read(const Json& j, Color& out) { return ReadValue(j, out); }
bool Read(const Json& j, Rect& out) { return ReadValue(j, out); }
bool Read(const Json& j, Json& out) {
  out = j;
  return true;
}
bool ReadEnum(const Json& j, int count, int& out) {
  JsonRead report;
  const bool read = json_detail::ReadEnumIndex(j, {}, count, out, report, "");
  for (const auto& p : report.problems())
    LogInfo("Template field value {}: {} (of {} values); the default stays", DumpJson(j, false).substr(0, 80),
            p.Text(), count);
  return read;
}
Object* ReadRef(const Json& j, const RefResolver* refs) {
  // No resolver, a value that is not an object and a missing or non-string "$ref" all give null.
  // ReadFieldValue stores that null in the handle, so here the field does not keep its default.
  if (!refs || !j.is_object()) return nullptr;
  auto it = j.find("$ref");
  if (it == j.end() || !it->is_string()) return nullptr;
  return refs->Resolve(it->get<std::string>());
}
bool IsArray(const Json& j) { return j.is_array(); }
size_t ArraySize(const Json& j) { return j.is_array() ? j.size() : 0; }
// Does no bounds check; callers stay below ArraySize.
const Json& ArrayAt(const Json& j, size_t i) { return j[i]; }
}  // namespace field_io

// A call is {"target": {"$ref": id}, "component": type, "operation": name, "arg": value}; the
// argument's kind follows the operation when the call runs.
bool ReadConfiguredEvent(const Json& j, ConfiguredEvent& out, const RefResolver* refs) {
  if (!j.is_array()) return false;
  // Built aside and moved in at the end: a value that is not an array leaves out untouched, while
  // an empty array clears it.
  ConfiguredEvent ev;
  for (const Json& c : j) {
    if (!c.is_object()) continue;
    BoundCall call;
    // An id that leads to something other than a Node leaves the target empty, and Perform then
    // skips the call.
    if (auto t = c.find("target"); t != c.end()) call.target = Handle<Node>(dynamic_cast<Node*>(field_io::ReadRef(*t, refs)));
    ReadJson(c, "component", call.component);
    ReadJson(c, "operation", call.operation);
    if (auto a = c.find("arg"); a != c.end()) {
      // The integer test has to precede is_number, which also holds for integers; otherwise 3
      // would become a Float. Null, arrays and objects leave the argument at None.
      if (a->is_boolean()) call.arg = OpArg::Bool(a->get<bool>());
      else if (a->is_number_integer()) call.arg = OpArg::Int(int(a->get<long long>()));
      else if (a->is_number()) call.arg = OpArg::Float(a->get<float>());
      else if (a->is_string()) call.arg = OpArg::Text(a->get<std::string>());
    }
    if (call.operation.empty()) {
      LogInfo("Configured event call without an operation skipped");
      continue;
    }
    ev.calls.push_back(std::move(call));
  }
  out = std::move(ev);
  return true;
}

namespace {
void Perform(const BoundCall& call, const OpArg& arg) {
  Node* n = call.target.get();
  if (!n) return;
  Registry& reg = Registry::Get();
  for (auto& c : n->components()) {
    const ComponentType* t = reg.TypeOf(*c);
    // The name has to be that of the exact registered type: "Collider" does not match a
    // BoxCollider.
    if (!t || (!call.component.empty() && t->name != call.component)) continue;
    // Stops at the first component that has the operation, so a call runs at most once. Returning
    // at once also means the loop never goes on over a component list the operation may have
    // changed.
    if (t->Call(*c, call.operation, arg)) return;
  }
  LogInfo("No operation {} on {}", call.operation, n->name());
}
}  // namespace

void ConfiguredEvent::Invoke() const {
  for (auto& c : calls) Perform(c, c.arg);
}

void ConfiguredEvent::InvokeWith(const OpArg& value) const {
  // The fixed arguments are ignored. Each operation converts the value for itself, so 0.5 reaches
  // a float operation as 0.5 and a bool one as true.
  for (auto& c : calls) Perform(c, value);
}

// ------------------------------------------------------------------ types

const FieldInfo* ComponentType::FindField(std::string_view field) const {
  // The first match wins. Base<B>() appends its copies where it is called, so the order of
  // registration decides between two fields of one name.
  for (auto& f : fields)
    if (f.name == field) return &f;
  return nullptr;
}

const OperationInfo* ComponentType::FindOperation(std::string_view op) const {
  for (auto& o : operations)
    if (o.name == op) return &o;
  return nullptr;
}

void ComponentType::ReadFields(Component& target, const Json& values, const RefResolver* refs) const {
  if (!values.is_object()) return;
  // Values are applied in the JSON object's order, not that of registration, so a field's reader
  // cannot count on another having run.
  for (auto it = values.begin(); it != values.end(); ++it) {
    if (const FieldInfo* f = FindField(it.key()))
      f->read(target, it.value(), refs);
    else
      Registry::Get().NoteUnknownField(name, it.key());
  }
}

bool ComponentType::Call(Component& target, std::string_view op, const OpArg& arg) const {
  const OperationInfo* o = FindOperation(op);
  if (!o) return false;
  // SetMass takes a Float, for example, so a configured text "3" arrives as 3.0.
  o->call(target, arg.As(o->arg));
  return true;
}

Registry& Registry::Get() {
  static Registry registry;
  return registry;
}

ComponentType& Registry::Slot(const std::string& name, std::type_index type) {
  ComponentType* t = nullptr;
  if (auto it = byName_.find(name); it != byName_.end()) {
    t = it->second;
    // The key is a view into t->name, so it has to be erased before the entry is reset, or the map
    // would hold a dangling key.
    byName_.erase(it);
    // The type may since have been registered under another name; its mapping is removed only
    // while it still points to this entry.
    if (auto old = byType_.find(t->type); old != byType_.end() && old->second == t) byType_.erase(old);
    *t = ComponentType{};
  } else {
    types_.push_back(std::make_unique<ComponentType>());
    t = types_.back().get();
  }
  t->name = name;
  t->type = type;
  // Keyed by the entry's own copy of the name, which outlives the argument.
  byName_[t->name] = t;
  // When one type is registered under two names, TypeOf reports the later one.
  byType_[type] = t;
  return *t;
}

const ComponentType* Registry::Find(std::string_view name) const {
  auto it = byName_.find(name);
  return it == byName_.end() ? nullptr : it->second;
}

const ComponentType* Registry::Find(std::type_index type) const {
  auto it = byType_.find(type);
  return it == byType_.end() ? nullptr : it->second;
}

const std::string& Component::typeName() const {
  // Gives unregistered types an empty name that can be returned by reference.
  static const std::string none;
  const ComponentType* t = Registry::Get().TypeOf(*this);
  return t ? t->name : none;
}

const ComponentType* Registry::TypeOf(const Component& c) const { return Find(std::type_index(typeid(c))); }

Component* Registry::Add(Node& node, std::string_view typeName) const {
  const ComponentType* t = Find(typeName);
  // The factory is empty for abstract types and those without a default constructor; they can be
  // found but not added.
  if (!t || !t->create) return nullptr;
  return node.AddComponent(t->create(), t->phaseMask);
}

void Registry::NoteUnknownField(const std::string& type, const std::string& key) {
  std::string id = type + "." + key;
  if (std::find(noted_.begin(), noted_.end(), id) != noted_.end()) return;
  noted_.push_back(id);
  LogInfo("{} has no field \"{}\"; ignored", type, key);
}

std::vector<std::string> Registry::Names() const {
  std::vector<std::string> out;
  // Names come in order of first registration, as a replaced entry keeps its place.
  for (auto& t : types_) out.push_back(t->name);
  return out;
}

}  // namespace apsis::engine
