#pragma once
// Cutting outlines into the convex pieces of at most 8 vertices that Box2D accepts.
#include <cstddef>
#include <span>
#include <vector>

#include "engine/physics/internal/affine2.hpp"

namespace apsis::engine::physics {

inline constexpr int kMaxPolygonVertices = 8;
// Longer outlines are refused by colliders: cutting them would stall a frame.
inline constexpr size_t kMaxOutlinePoints = 4096;

// Splits one closed outline (either winding, last point not repeated) into convex
// counter-clockwise pieces of at most kMaxPolygonVertices vertices: ear clipping, then
// Hertel–Mehlhorn merging of neighbouring pieces. Points closer than weldDistance to
// their neighbour and collinear points are dropped first; an outline without area gives
// no pieces. A self-intersecting outline gives whatever ears can be cut from it.
std::vector<std::vector<Vec2>> DecomposeConvex(std::span<const Vec2> outline, float weldDistance);

// A convex piece that Box2D can take without degenerating: at least three vertices
// farther than minEdge apart and at least minEdge thick. Drops welded points, makes the
// winding counter-clockwise; false when nothing usable is left.
bool CleanConvexPiece(std::vector<Vec2>& piece, float minEdge);

}  // namespace apsis::engine::physics
