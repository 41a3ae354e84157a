#pragma once
// The variables modules keep and exchange. A FloatValueHolder is either a local number or an entry of
// a part's ValuesModule table; writing a different value to an entry calls that entry's listeners
// with it. BoolValueHolder is a plain flag. Both are saved by the modules that list them.
#include "engine/handle.hpp"
#include "engine/json_fwd.hpp"

namespace apsis::engine {
class RefResolver;
}

namespace apsis {

class ValuesModule;

class FloatValueHolder {
 public:
  bool useExternalReference = false;
  float localFloat = 0;
  int index = -1;
  engine::Handle<ValuesModule> valuesHolder;

  FloatValueHolder() = default;
  explicit FloatValueHolder(float value) : localFloat(value) {}

  // The entry's value when the reference is usable, else localFloat. A reference to a missing table
  // or an index outside it is logged once and treated as local (the validator reports it).
  float floatValue() const;
  // Equal values do nothing; a different value is stored where it is read from and, for a table entry,
  // passed to the entry's listeners.
  void SetFloatValue(float value);

  // The value without complaint when the table is not there: modules read outside a scene (the build
  // scene's descriptions) have no table, and their holders carry the entry's value locally.
  float ValueOrLocal() const;

  // Whether reads and writes go to a table entry (the reference is usable).
  bool IsExternal() const;

  // Template form: {"useExternalReference", "localFloat", "index", "valuesHolder": {"$ref": id}};
  // a bare number is a local value.
  static bool ReadField(const engine::Json& j, FloatValueHolder& out, const engine::RefResolver* refs);

 private:
  bool CheckReference() const;
  mutable bool reported_ = false;
};

class BoolValueHolder {
 public:
  bool boolValue = false;

  BoolValueHolder() = default;
  explicit BoolValueHolder(bool value) : boolValue(value) {}

  // Template form: {"boolValue": b} or a bare bool.
  static bool ReadField(const engine::Json& j, BoolValueHolder& out, const engine::RefResolver* refs);
};

}  // namespace apsis
