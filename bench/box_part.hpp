#pragma once
// The box part the benchmarks build their vessels of.
#include "parts/part_data.hpp"

namespace apsis::bench {

// A w × h box standing on its origin: bottom 0, top 1, left 2, right 3, a drag face on each. Fuel
// flows through the bottom and the top, and through the sides where sidesFlow is set.
inline PartData BoxPart(float w = 1, float h = 1, bool sidesFlow = false) {
  PartData d;
  d.name = "Box";
  d.attachmentSurfaces = {{"bottom", {w, 0}, {-w / 2, 0}, true},
                          {"top", {w, 0}, {-w / 2, h}, true},
                          {"left", {0, h}, {-w / 2, 0}, sidesFlow},
                          {"right", {0, h}, {w / 2, 0}, sidesFlow}};
  d.centerOfRotation = {0, h / 2};
  d.TransferSurfaces();
  return d;
}

}  // namespace apsis::bench
