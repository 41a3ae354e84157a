/*
 * Keeps one constant table row per resource kind and answers each lookup by indexing it with the
 * enum's number, so rows must stay in the enum's order.
 */
#include "flight/resources/resource.hpp"

namespace apsis {

namespace {
// The texts are stored as std::string so that the lookups can return references into the table
// instead of building a string on every call.
struct Row {
  std::string name, unit, chinese;
  bool global;
  std::string noSource, noSourceFlow, exhausted;
};
// Indexed by the type; callers hold a valid type (templates with another number are refused on reading).
const Row kRows[Resource::kTypeCount] = {
    {"Fuel", "t", "燃料", false, "无 燃料 资源", "没有 燃料 资源", "燃料耗尽"},
    {"Solid Fuel", "t", "固体燃料", false, "无 固体燃料 资源", "没有 固体燃料 资源", "固体燃料耗尽"},
    {"Electric Power", "", "电力", true, "无 电力 资源", "没有 电力 资源", "电力耗尽"},
};
// There is no range check here: a number outside the enum would read past the table.
const Row& RowOf(Resource::Type type) { return kRows[static_cast<int>(type)]; }
}  // namespace

const std::string& Resource::GetResourceName(Type type) { return RowOf(type).name; }
const std::string& Resource::GetResourceUnit(Type type) { return RowOf(type).unit; }
const std::string& Resource::Type2Chinese(Type type) { return RowOf(type).chinese; }
bool Resource::GrupsGlobally(Type type) { return RowOf(type).global; }
const std::string& Resource::NoSourceText(Type type) { return RowOf(type).noSource; }
const std::string& Resource::NoSourceFlowText(Type type) { return RowOf(type).noSourceFlow; }
const std::string& Resource::ExhaustedText(Type type) { return RowOf(type).exhausted; }

}  // namespace apsis
