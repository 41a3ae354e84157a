/*
 * Resolves a number that lives either in the holder itself or in an entry of a values table, and
 * reads both holder kinds from JSON. Reads and writes share one reference check, so they agree on
 * where the value is; when the check fails, both fall back to localFloat.
 */
#include "flight/value_holders.hpp"

#include <cmath>

#include "engine/json.hpp"
#include "engine/log.hpp"
#include "engine/node.hpp"
#include "engine/registry.hpp"
#include "flight/modules/values_module.hpp"

namespace apsis {

bool FloatValueHolder::CheckReference() const {
  const ValuesModule* table = valuesHolder.get();
  if (table && table->HasEntry(index)) return true;
  // The flag is mutable so that const reads can set it; without it a bad reference read each frame
  // would log each time.
  if (!reported_) {
    reported_ = true;
    if (table)
      engine::LogError("{}: value holder refers to entry {} of a table of {}; its local value is used",
                       table->node() ? table->node()->name() : std::string("?"), index, table->values.size());
    else
      engine::LogError("A value holder refers to a values table that is missing; its local value is used");
  }
  return false;
}

// Only a missing table is passed over silently; with a table present, a bad index still gets
// logged through floatValue.
float FloatValueHolder::ValueOrLocal() const { return useExternalReference && valuesHolder ? floatValue() : localFloat; }

bool FloatValueHolder::IsExternal() const { return useExternalReference && CheckReference(); }

float FloatValueHolder::floatValue() const {
  // The check must come before the cast: the default index of -1 would turn into a huge size_t.
  if (useExternalReference && CheckReference()) return valuesHolder->values[static_cast<size_t>(index)].floatValue;
  return localFloat;
}

void FloatValueHolder::SetFloatValue(float value) {
  if (useExternalReference && CheckReference()) {
    valuesHolder->SetValue(index, value);
    return;
  }
  localFloat = value;
}

bool FloatValueHolder::ReadField(const engine::Json& j, FloatValueHolder& out, const engine::RefResolver* refs) {
  if (j.is_number()) return engine::field_io::Read(j, out.localFloat);
  if (!j.is_object()) return false;
  engine::ReadJson(j, "useExternalReference", out.useExternalReference);
  float local = out.localFloat;
  // An infinite or NaN number in the object form leaves localFloat as it was.
  if (engine::ReadJson(j, "localFloat", local) && std::isfinite(local)) out.localFloat = local;
  engine::ReadJson(j, "index", out.index);
  if (auto v = j.find("valuesHolder"); v != j.end()) engine::ReadFieldValue(*v, out.valuesHolder, refs);
  // The reference may have changed, so a failure of the new one gets its own log line.
  out.reported_ = false;
  return true;
}

bool BoolValueHolder::ReadField(const engine::Json& j, BoolValueHolder& out, const engine::RefResolver*) {
  if (j.is_boolean()) {
    out.boolValue = j.get<bool>();
    return true;
  }
  if (!j.is_object()) return false;
  engine::ReadJson(j, "boolValue", out.boolValue);
  return true;
}

}  // namespace apsis
