/*
 * Ties each member of the module, part and joint save records to the name it is stored under. Each
 * overload builds its table on the first call and returns the same one by reference from then on.
 * The pointer argument is unnamed and never read: its type alone picks the overload, so null will
 * do.
 */
#include "engine/json_fields.hpp"
#include "flight/module.hpp"
#include "flight/part.hpp"

namespace apsis {

// The strings are the stored names, separate from the C++ members: a member can be renamed here
// while its string stays.
const engine::JsonFields<Module::Save>& JsonFieldsOf(const Module::Save*) {
  static const auto table = engine::JsonFields<Module::Save>()
                                .Field("moduleName", &Module::Save::moduleName)
                                .Field("valuesList", &Module::Save::valuesList);
  return table;
}

// Saves nest: moduleSaves holds Module::Save records, which have their own table above.
const engine::JsonFields<Part::Save>& JsonFieldsOf(const Part::Save*) {
  static const auto table = engine::JsonFields<Part::Save>()
                                .Field("partName", &Part::Save::partName)
                                .Field("orientation", &Part::Save::orientation)
                                .Field("skinId", &Part::Save::skinId)
                                .Field("moduleSaves", &Part::Save::moduleSaves)
                                .Field("interactionKeys", &Part::Save::interactionKeys);
  return table;
}

// The two part ids are list positions, so they hold only with the part order they were saved with.
const engine::JsonFields<Part::Joint::Save>& JsonFieldsOf(const Part::Joint::Save*) {
  static const auto table = engine::JsonFields<Part::Joint::Save>()
                                .Field("fromPartId", &Part::Joint::Save::fromPartId)
                                .Field("toPartId", &Part::Joint::Save::toPartId)
                                .Field("anchor", &Part::Joint::Save::anchor)
                                .Field("fromSurfaceIndex", &Part::Joint::Save::fromSurfaceIndex)
                                .Field("toSurfaceIndex", &Part::Joint::Save::toSurfaceIndex)
                                .Field("fuelFlow", &Part::Joint::Save::fuelFlow);
  return table;
}

}  // namespace apsis
