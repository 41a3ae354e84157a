// Terrain scripts are player-edited: any statements must run to an array of the asked length.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "planets/shape_script.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  // The first byte gives a count of 1 to 64 (a byte of 64 wraps round to 1), the second a start
  // from -4 to 11.9375 in steps of 1/16.
  int count = 1 + data[0] % 64;
  double start = data[1] / 16.0 - 4;
  // Starts with one empty line so that back() is valid from the first byte on; an input of just
  // two bytes runs a single empty statement.
  std::vector<std::string> lines(1);
  for (size_t i = 2; i < size; ++i) {
    if (data[i] == '\n')
      lines.emplace_back();
    else
      lines.back() += static_cast<char>(data[i]);
  }
  static const apsis::HeightMaps maps{{"Hills", apsis::HeightMap{{0, 1, 0}}},
                                      {"Big Curve", apsis::HeightMap{{-3, 5, 1e30f}}},
                                      {"c", apsis::HeightMap{{0, 1}}}};
  std::vector<apsis::ShapeScript::Error> errors;
  auto out = apsis::ShapeScript::GetTerrainSamples(start, 0.37, count, lines, maps, &errors);
  if (out.size() != static_cast<size_t>(count)) std::abort();
  return 0;
}
