#pragma once
// The component type table. Each type declares the name templates and saves know it by, a factory,
// its fields (read from a template's "fields"; a missing key keeps the constructor's default, an
// unknown key is ignored and logged once) and its operations with at most one fixed argument, so
// configured events and value listeners are plain data resolved through this one table.
//
//   registry.Register<EngineModule>("EngineModule")
//       .Base<Module>()
//       .Field("thrust", &EngineModule::thrust)
//       .Field("nozzle", &EngineModule::nozzle)          // Handle<Node>: {"$ref": "<id>"}
//       .Op("OnSourceStateChange", &EngineModule::OnSourceStateChange)
//       .Op("SetThrottle", &EngineModule::SetThrottle);  // void(float)
//
// Registration is explicit (a subsystem's Register...Types function, called from the program's type
// list in src/app/component_types.cpp) because a static library drops unreferenced self-registering
// objects.
#include <concepts>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/component.hpp"
#include "engine/handle.hpp"
#include "engine/json_fwd.hpp"
#include "engine/math.hpp"
#include "engine/node.hpp"

namespace apsis::engine {

// The fixed argument of a bound operation.
enum class ArgKind { None, Int, Float, Bool, Text };

struct OpArg {
  ArgKind kind = ArgKind::None;
  int i = 0;
  float f = 0;
  bool b = false;
  std::string s;

  static OpArg Int(int v) { OpArg a; a.kind = ArgKind::Int; a.i = v; return a; }
  static OpArg Float(float v) { OpArg a; a.kind = ArgKind::Float; a.f = v; return a; }
  static OpArg Bool(bool v) { OpArg a; a.kind = ArgKind::Bool; a.b = v; return a; }
  static OpArg Text(std::string v) { OpArg a; a.kind = ArgKind::Text; a.s = std::move(v); return a; }
  // The same value as another kind (2.7 → 2, 0 → false, "3" → 3); None stays None.
  OpArg As(ArgKind want) const;
};

// Finds the object a {"$ref": id} names; null when reading a template without instantiating it.
class RefResolver {
 public:
  virtual ~RefResolver() = default;
  virtual Object* Resolve(std::string_view id) const = 0;
};

enum class FieldKind { Bool, Int, Float, Text, Vec2, Vec3, Ref, List, Event, Record, Other };

struct FieldInfo {
  std::string name;
  FieldKind kind = FieldKind::Other;
  std::function<void(Component&, const Json&, const RefResolver*)> read;
};

struct OperationInfo {
  std::string name;
  ArgKind arg = ArgKind::None;
  std::function<void(Component&, const OpArg&)> call;
};

struct ComponentType {
  std::string name;
  std::type_index type = typeid(void);
  uint32_t phaseMask = 0;
  std::function<std::unique_ptr<Component>()> create;
  std::vector<FieldInfo> fields;
  std::vector<OperationInfo> operations;

  const FieldInfo* FindField(std::string_view field) const;
  const OperationInfo* FindOperation(std::string_view op) const;
  // Applies a template's "fields" object; unknown keys are logged once per type and key.
  void ReadFields(Component& target, const Json& fields, const RefResolver* refs) const;
  // Runs op on target with arg converted to the operation's kind; false when op is unknown.
  bool Call(Component& target, std::string_view op, const OpArg& arg) const;
};

// --- value readers the field table uses (defined with the JSON code) ---
namespace field_io {
bool Read(const Json& j, bool& out);
bool Read(const Json& j, int& out);
bool Read(const Json& j, long long& out);
bool Read(const Json& j, float& out);
bool Read(const Json& j, double& out);
bool Read(const Json& j, std::string& out);
bool Read(const Json& j, Vec2& out);
bool Read(const Json& j, Vec3& out);
bool Read(const Json& j, Vec4& out);
bool Read(const Json& j, Color& out);
bool Read(const Json& j, Rect& out);
bool Read(const Json& j, Json& out);
// An index below count; false (and a logged line) for anything else.
bool ReadEnum(const Json& j, int count, int& out);
// The object named by {"$ref": id}, or null.
Object* ReadRef(const Json& j, const RefResolver* refs);
bool IsArray(const Json& j);
size_t ArraySize(const Json& j);
const Json& ArrayAt(const Json& j, size_t i);
}  // namespace field_io

template <typename T>
struct IsHandle : std::false_type {};
template <typename T>
struct IsHandle<Handle<T>> : std::true_type {
  using Target = T;
};
template <typename T>
struct IsVector : std::false_type {};
template <typename T, typename A>
struct IsVector<std::vector<T, A>> : std::true_type {};

// Reads one value of any supported field type; false (out untouched) when j does not fit.
template <typename V>
bool ReadFieldValue(const Json& j, V& out, const RefResolver* refs);

// A record type read by its own code: `static bool ReadField(const Json&, V&, const RefResolver*)`.
// The game's value holders and animation elements are read this way, also inside lists.
template <typename V>
concept FieldRecord = requires(const Json& j, V& v, const RefResolver* r) {
  { V::ReadField(j, v, r) } -> std::same_as<bool>;
};

// A configured event: calls on objects of the same template, each an operation with a fixed argument.
struct BoundCall {
  Handle<Node> target;
  std::string component;  // registered type name; empty: the first component offering the operation
  std::string operation;
  OpArg arg;
};

class ConfiguredEvent {
 public:
  std::vector<BoundCall> calls;
  // Performs the calls in order; a call whose target is gone or lacks the operation is skipped.
  void Invoke() const;
  // Value listeners: the same calls with a run-time argument in place of the fixed one.
  void InvokeWith(const OpArg& value) const;
  bool empty() const { return calls.empty(); }
};
bool ReadConfiguredEvent(const Json& j, ConfiguredEvent& out, const RefResolver* refs);

template <typename V>
bool ReadFieldValue(const Json& j, V& out, const RefResolver* refs) {
  if constexpr (IsHandle<V>::value) {
    using Target = typename IsHandle<V>::Target;
    Object* o = field_io::ReadRef(j, refs);
    if constexpr (std::is_same_v<Target, Object>) {
      out = V(o);
    } else if constexpr (std::is_same_v<Target, Node>) {
      auto* c = dynamic_cast<Component*>(o);
      out = V(c ? c->node() : dynamic_cast<Node*>(o));
    } else {
      if (auto* n = dynamic_cast<Node*>(o))
        out = V(n->GetComponent<Target>());
      else
        out = V(dynamic_cast<Target*>(o));
    }
    return true;
  } else if constexpr (std::is_same_v<V, ConfiguredEvent>) {
    return ReadConfiguredEvent(j, out, refs);
  } else if constexpr (FieldRecord<V>) {
    return V::ReadField(j, out, refs);
  } else if constexpr (IsVector<V>::value) {
    if (!field_io::IsArray(j)) return false;
    V list;
    for (size_t i = 0; i < field_io::ArraySize(j); ++i) {
      typename V::value_type item{};
      if (ReadFieldValue(field_io::ArrayAt(j, i), item, refs)) list.push_back(std::move(item));
    }
    out = std::move(list);
    return true;
  } else {
    static_assert(!std::is_enum_v<V>, "enumerations need TypeBuilder::Enum, which knows their range");
    return field_io::Read(j, out);
  }
}

template <typename V>
constexpr FieldKind FieldKindOf() {
  if constexpr (std::is_same_v<V, bool>) return FieldKind::Bool;
  else if constexpr (std::is_integral_v<V> || std::is_enum_v<V>) return FieldKind::Int;
  else if constexpr (std::is_floating_point_v<V>) return FieldKind::Float;
  else if constexpr (std::is_same_v<V, std::string>) return FieldKind::Text;
  else if constexpr (std::is_same_v<V, Vec2>) return FieldKind::Vec2;
  else if constexpr (std::is_same_v<V, Vec3>) return FieldKind::Vec3;
  else if constexpr (IsHandle<V>::value) return FieldKind::Ref;
  else if constexpr (IsVector<V>::value) return FieldKind::List;
  else if constexpr (std::is_same_v<V, ConfiguredEvent>) return FieldKind::Event;
  else if constexpr (FieldRecord<V>) return FieldKind::Record;
  else return FieldKind::Other;
}

class Registry;

template <typename T>
class TypeBuilder {
 public:
  TypeBuilder(Registry& registry, ComponentType& type) : registry_(registry), type_(&type) {}

  template <typename V, typename Owner>
  TypeBuilder& Field(std::string name, V Owner::*member) {
    static_assert(std::is_base_of_v<Owner, T>);
    type_->fields.push_back({std::move(name), FieldKindOf<V>(),
                             [member](Component& c, const Json& j, const RefResolver* refs) {
                               ReadFieldValue(j, static_cast<T&>(c).*member, refs);
                             }});
    return *this;
  }
  // An enumeration (or a list of them) stored as its index, below count; anything else keeps the
  // field's value (a list leaves the element out).
  template <typename M, typename Owner>
  TypeBuilder& Enum(std::string name, M Owner::*member, int count) {
    static_assert(std::is_base_of_v<Owner, T>);
    if constexpr (IsVector<M>::value) {
      using E = typename M::value_type;
      static_assert(std::is_enum_v<E>);
      type_->fields.push_back({std::move(name), FieldKind::List,
                               [member, count](Component& c, const Json& j, const RefResolver*) {
                                 if (!field_io::IsArray(j)) return;
                                 M list;
                                 for (size_t i = 0; i < field_io::ArraySize(j); ++i) {
                                   int index = 0;
                                   if (field_io::ReadEnum(field_io::ArrayAt(j, i), count, index))
                                     list.push_back(static_cast<E>(index));
                                 }
                                 static_cast<T&>(c).*member = std::move(list);
                               }});
    } else {
      static_assert(std::is_enum_v<M>);
      type_->fields.push_back({std::move(name), FieldKind::Int,
                               [member, count](Component& c, const Json& j, const RefResolver*) {
                                 int index = 0;
                                 if (field_io::ReadEnum(j, count, index)) static_cast<T&>(c).*member = static_cast<M>(index);
                               }});
    }
    return *this;
  }
  // A field with its own reading code (lists of records, derived values).
  TypeBuilder& Field(std::string name, FieldKind kind, std::function<void(T&, const Json&, const RefResolver*)> read) {
    type_->fields.push_back({std::move(name), kind, [read = std::move(read)](Component& c, const Json& j,
                                                                              const RefResolver* refs) {
                               read(static_cast<T&>(c), j, refs);
                             }});
    return *this;
  }

  template <typename Owner>
  TypeBuilder& Op(std::string name, void (Owner::*fn)()) {
    return Add(std::move(name), ArgKind::None, [fn](T& t, const OpArg&) { (t.*fn)(); });
  }
  template <typename Owner>
  TypeBuilder& Op(std::string name, void (Owner::*fn)(int)) {
    return Add(std::move(name), ArgKind::Int, [fn](T& t, const OpArg& a) { (t.*fn)(a.i); });
  }
  template <typename Owner>
  TypeBuilder& Op(std::string name, void (Owner::*fn)(float)) {
    return Add(std::move(name), ArgKind::Float, [fn](T& t, const OpArg& a) { (t.*fn)(a.f); });
  }
  template <typename Owner>
  TypeBuilder& Op(std::string name, void (Owner::*fn)(bool)) {
    return Add(std::move(name), ArgKind::Bool, [fn](T& t, const OpArg& a) { (t.*fn)(a.b); });
  }
  template <typename Owner>
  TypeBuilder& Op(std::string name, void (Owner::*fn)(const std::string&)) {
    return Add(std::move(name), ArgKind::Text, [fn](T& t, const OpArg& a) { (t.*fn)(a.s); });
  }
  template <typename Owner>
  TypeBuilder& Op(std::string name, void (Owner::*fn)(std::string)) {
    return Add(std::move(name), ArgKind::Text, [fn](T& t, const OpArg& a) { (t.*fn)(a.s); });
  }
  TypeBuilder& Op(std::string name, ArgKind arg, std::function<void(T&, const OpArg&)> fn) {
    return Add(std::move(name), arg, std::move(fn));
  }

  // Takes over the fields and operations of a registered base type.
  template <typename B>
  TypeBuilder& Base();

 private:
  TypeBuilder& Add(std::string name, ArgKind arg, std::function<void(T&, const OpArg&)> fn) {
    type_->operations.push_back(
        {std::move(name), arg, [fn = std::move(fn)](Component& c, const OpArg& a) { fn(static_cast<T&>(c), a); }});
    return *this;
  }
  Registry& registry_;
  ComponentType* type_;
};

class Registry {
 public:
  // The program's table.
  static Registry& Get();

  // Registering a name again replaces its entry.
  template <typename T>
  TypeBuilder<T> Register(std::string name) {
    static_assert(std::is_base_of_v<Component, T>);
    ComponentType& t = Slot(name, typeid(T));
    t.phaseMask = PhaseMaskOf<T>();
    if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>)
      t.create = [] { return std::unique_ptr<Component>(new T()); };
    return TypeBuilder<T>(*this, t);
  }

  const ComponentType* Find(std::string_view name) const;
  const ComponentType* Find(std::type_index type) const;
  // The registered type of a live component (by its most derived type).
  const ComponentType* TypeOf(const Component& c) const;
  template <typename T>
  const ComponentType* Find() const { return Find(std::type_index(typeid(T))); }

  // A new component of the named type on node, fields not yet read; null for an unknown name.
  Component* Add(Node& node, std::string_view typeName) const;

  // Logs "unknown field" once per type and key.
  void NoteUnknownField(const std::string& type, const std::string& key);

  std::vector<std::string> Names() const;

 private:
  ComponentType& Slot(const std::string& name, std::type_index type);
  std::vector<std::unique_ptr<ComponentType>> types_;
  std::unordered_map<std::string_view, ComponentType*> byName_;  // keys view the types' names
  std::unordered_map<std::type_index, ComponentType*> byType_;
  std::vector<std::string> noted_;
};

template <typename T>
template <typename B>
TypeBuilder<T>& TypeBuilder<T>::Base() {
  static_assert(std::is_base_of_v<B, T>);
  if (const ComponentType* base = registry_.template Find<B>()) {
    for (auto& f : base->fields) type_->fields.push_back(f);
    for (auto& o : base->operations) type_->operations.push_back(o);
  }
  return *this;
}

}  // namespace apsis::engine
