#pragma once
// The map's frame as one-frame shapes on the plane z = 0: discs, orbit lines, dashed markers,
// transfer-window meshes, vessel icons, selection rings, menu buttons and labels.
#include "map/map_frame.hpp"

namespace apsis {

namespace engine {
class ImmediateDrawable;
}

void DrawMapFrame(const MapFrame& frame, engine::ImmediateDrawable& drawable);

}  // namespace apsis
