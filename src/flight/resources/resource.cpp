#include "flight/resources/resource.hpp"

namespace apsis {

namespace {
struct Row {
  std::string name, unit, chinese;
  bool global;
};
// Indexed by the type; callers hold a valid type (templates with another number are refused on reading).
const Row kRows[Resource::kTypeCount] = {
    {"Fuel", "t", "燃料", false},
    {"Solid Fuel", "t", "固体燃料", false},
    {"Electric Power", "", "电力", true},
};
const Row& RowOf(Resource::Type type) { return kRows[static_cast<int>(type)]; }
}  // namespace

const std::string& Resource::GetResourceName(Type type) { return RowOf(type).name; }
const std::string& Resource::GetResourceUnit(Type type) { return RowOf(type).unit; }
const std::string& Resource::Type2Chinese(Type type) { return RowOf(type).chinese; }
bool Resource::GrupsGlobally(Type type) { return RowOf(type).global; }

}  // namespace apsis
