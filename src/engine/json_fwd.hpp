#pragma once
// The JSON type by name only, for headers (engine/json.hpp is slow to compile).
#include <nlohmann/json_fwd.hpp>

namespace apsis::engine {
using Json = nlohmann::ordered_json;
}
