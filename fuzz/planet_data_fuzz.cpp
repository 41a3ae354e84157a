// Planet files are player-edited: any text must either read or throw PlanetDataError, and a
// definition that reads must write back to an equal one.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "planets/planet_data.hpp"
#include "planets/planet_validation.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  try {
    apsis::PlanetData d = apsis::PlanetData::FromJson(text);
    if (!(apsis::PlanetData::FromJson(d.ToJson()) == d)) std::abort();
    d.ATMOSPHERE_DATA.FOG.Evaluate(static_cast<float>(size));
    d.POST_PROCESSING.Evaluate(static_cast<float>(size));
  } catch (const apsis::PlanetDataError&) {
  }
  static const apsis::HeightMaps maps{{"Hills", apsis::HeightMap{{0, 1, 0}}}};
  apsis::ValidatePlanetText("Fuzz", text, maps, {"Sun"});
  return 0;
}
