/*
 * Cuts an outline into convex polygons small enough for Box2D and tidies single pieces before use.
 * An outline is converted to doubles, simplified and turned counter-clockwise; if it is not
 * already a small convex polygon, it is cut into triangles that are then merged across shared
 * edges. Pieces are lists of indices into the simplified points until the very end, so neighbours
 * can be matched by exact index and not by coordinates. The steps depend on their order: the
 * convexity test, the ear test and the edge matching all assume counter-clockwise winding.
 */
#include "engine/physics/internal/convex_decomposition.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <unordered_map>

namespace apsis::engine::physics {
namespace {

struct P {
  double x, y;
};

// Cross product of edges ab and bc, twice the signed area of the triangle. Positive means a left
// turn: (0,0), (1,0), (1,1) gives 1.
double Cross3(const P& a, const P& b, const P& c) {
  return (b.x - a.x) * (c.y - b.y) - (b.y - a.y) * (c.x - b.x);
}

double Dist2(const P& a, const P& b) {
  double dx = a.x - b.x, dy = a.y - b.y;
  return dx * dx + dy * dy;
}

// Collinear within a relative tolerance, so huge outlines (terrain reaching down to a
// planet's centre) and small ones are judged alike.
bool Collinear(const P& a, const P& b, const P& c) {
  double cross = Cross3(a, b, c);
  double scale = std::sqrt(Dist2(a, b) * Dist2(b, c));
  return std::abs(cross) <= 1e-9 * scale;
}

// Shoelace sum, positive for counter-clockwise outlines; a unit square gives 1 or -1 depending on
// its winding.
double SignedArea(const std::vector<P>& pts) {
  double area = 0.0;
  for (size_t i = 0, n = pts.size(); i < n; ++i) {
    const P& a = pts[i];
    const P& b = pts[(i + 1) % n];
    area += a.x * b.y - b.x * a.y;
  }
  return area * 0.5;
}

// Drops near-duplicate and collinear points until none are left.
void Simplify(std::vector<P>& pts, double weld2) {
  bool changed = true;
  while (changed && pts.size() >= 3) {
    changed = false;
    for (size_t i = 0; i < pts.size() && pts.size() >= 3;) {
      size_t n = pts.size();
      const P& prev = pts[(i + n - 1) % n];
      const P& next = pts[(i + 1) % n];
      // A spike that folds straight back on itself also has a zero cross product and is dropped
      // here.
      if (Dist2(prev, pts[i]) <= weld2 || Collinear(prev, pts[i], next)) {
        // The index stays put because the next point has moved into this slot. Earlier corners
        // have a new neighbour now, so the outer loop makes another pass.
        pts.erase(pts.begin() + static_cast<long>(i));
        changed = true;
      } else {
        ++i;
      }
    }
  }
}

// Expects counter-clockwise points. A straight corner fails as well, so Simplify has to run first.
bool IsConvex(const std::vector<P>& pts) {
  for (size_t i = 0, n = pts.size(); i < n; ++i)
    if (Cross3(pts[(i + n - 1) % n], pts[i], pts[(i + 1) % n]) <= 0.0) return false;
  return true;
}

// Inside or on the border of the counter-clockwise triangle abc.
bool InTriangle(const P& p, const P& a, const P& b, const P& c) {
  return Cross3(a, b, p) >= 0.0 && Cross3(b, c, p) >= 0.0 && Cross3(c, a, p) >= 0.0;
}

// Ear clipping on a linked ring; only reflex corners can block an ear, so only they are
// tested against each candidate.
std::vector<std::vector<int>> EarClip(const std::vector<P>& pts) {
  int n = static_cast<int>(pts.size());
  std::vector<int> prev(n), next(n);
  std::vector<char> reflex(n), alive(n, 1);
  for (int i = 0; i < n; ++i) {
    prev[i] = (i + n - 1) % n;
    next[i] = (i + 1) % n;
  }
  // A flat corner counts as reflex, so it is never cut off as a triangle without area.
  auto isReflex = [&](int i) { return Cross3(pts[prev[i]], pts[i], pts[next[i]]) <= 0.0; };
  std::vector<int> reflexList;
  for (int i = 0; i < n; ++i)
    if ((reflex[i] = isReflex(i))) reflexList.push_back(i);
  auto isEar = [&](int b) {
    int a = prev[b], c = next[b];
    const P& pa = pts[a];
    const P& pb = pts[b];
    const P& pc = pts[c];
    for (int r : reflexList) {
      // The list is built once and never pruned, so corners already cut or turned convex since are
      // skipped here.
      if (!alive[r] || !reflex[r] || r == a || r == b || r == c) continue;
      const P& q = pts[r];
      // An outline may touch itself, giving two indices the same coordinates. InTriangle counts
      // the border as inside, so such a twin would block a valid ear.
      if ((q.x == pa.x && q.y == pa.y) || (q.x == pb.x && q.y == pb.y) || (q.x == pc.x && q.y == pc.y)) continue;
      if (InTriangle(q, pa, pb, pc)) return false;
    }
    return true;
  };

  std::vector<std::vector<int>> triangles;
  int remaining = n, at = 0;
  while (remaining > 3) {
    // One walk round the ring from at, remembering the first convex corner in case no true ear
    // turns up.
    int ear = -1, fallback = -1, i = at;
    do {
      if (!reflex[i]) {
        if (fallback < 0) fallback = i;
        if (isEar(i)) {
          ear = i;
          break;
        }
      }
      i = next[i];
    } while (i != at);
    // A self-intersecting outline may have no true ear left: cut a convex corner anyway.
    if (ear < 0) ear = fallback;
    // No convex corner is left, so the triangles cut so far are the result.
    if (ear < 0) return triangles;
    int a = prev[ear], c = next[ear];
    triangles.push_back({a, ear, c});
    alive[ear] = 0;
    next[a] = c;
    prev[c] = a;
    --remaining;
    // Only these two corners got a new neighbour, so the other flags remain valid.
    reflex[a] = isReflex(a);
    reflex[c] = isReflex(c);
    // The search must restart from a corner still in the ring; a walk starting at the cut ear
    // would never return to it and could loop forever.
    at = c;
  }
  int a = at, b = next[at], c = next[b];
  // The last three corners may be flat or wound the wrong way, and then give no triangle. A simple
  // square yields two triangles in total.
  if (Cross3(pts[a], pts[b], pts[c]) > 0.0) triangles.push_back({a, b, c});
  return triangles;
}

// Joins piece q into piece p across their shared edge when the result stays convex and
// small enough; collinear junction points are dropped.
bool TryMerge(const std::vector<P>& pts, std::vector<int>& p, const std::vector<int>& q) {
  size_t np = p.size(), nq = q.size();
  for (size_t i = 0; i < np; ++i) {
    int u = p[i], v = p[(i + 1) % np];
    for (size_t j = 0; j < nq; ++j) {
      // Both pieces run counter-clockwise, so an edge u to v in p appears as v to u in q.
      if (q[j] != v || q[(j + 1) % nq] != u) continue;
      // p walked from v round to u, then q from u round to v (v not repeated).
      std::vector<int> merged;
      // The two shared corners are counted once: two triangles give 3 + 3 - 2 = 4 points.
      merged.reserve(np + nq - 2);
      for (size_t k = 0; k < np; ++k) merged.push_back(p[(i + 1 + k) % np]);
      for (size_t k = 1; k + 1 < nq; ++k) merged.push_back(q[(j + 1 + k) % nq]);
      std::vector<int> kept;
      kept.reserve(merged.size());
      size_t m = merged.size();
      for (size_t k = 0; k < m; ++k) {
        const P& a = pts[merged[(k + m - 1) % m]];
        const P& b = pts[merged[k]];
        const P& c = pts[merged[(k + 1) % m]];
        double cross = Cross3(a, b, c);
        // Tested before the sign, so rounding that makes a straight junction slightly negative
        // does not refuse the merge.
        if (Collinear(a, b, c)) continue;
        if (cross < 0.0) return false;
        kept.push_back(merged[k]);
      }
      // p is assigned only after this check, so a refused merge leaves both pieces as they were.
      if (kept.size() > static_cast<size_t>(kMaxPolygonVertices) || kept.size() < 3) return false;
      p = std::move(kept);
      return true;
    }
  }
  return false;
}

}  // namespace

std::vector<std::vector<Vec2>> DecomposeConvex(std::span<const Vec2> outline, float weldDistance) {
  std::vector<P> pts;
  pts.reserve(outline.size());
  for (const Vec2& v : outline) {
    if (!std::isfinite(v.x) || !std::isfinite(v.y)) return {};
    pts.push_back({v.x, v.y});
  }
  double weld2 = static_cast<double>(weldDistance) * weldDistance;
  Simplify(pts, weld2);
  if (pts.size() < 3) return {};
  double area = SignedArea(pts);
  // An area is compared with the squared weld distance: with 0.01, outlines of up to 0.0001 give
  // nothing.
  if (std::abs(area) <= weld2) return {};
  if (area < 0.0) std::reverse(pts.begin(), pts.end());

  std::vector<std::vector<int>> pieces;
  if (IsConvex(pts) && pts.size() <= static_cast<size_t>(kMaxPolygonVertices)) {
    pieces.emplace_back();
    for (size_t i = 0; i < pts.size(); ++i) pieces.back().push_back(static_cast<int>(i));
  } else {
    pieces = EarClip(pts);
    // Hertel–Mehlhorn: drop each diagonal whose two sides still make a convex piece.
    std::unordered_map<uint64_t, int> edgeOwner;
    // Packs a directed edge into one number, u in the upper half, so that u to v and v to u are
    // different keys.
    auto key = [](int u, int v) { return (static_cast<uint64_t>(static_cast<uint32_t>(u)) << 32) | static_cast<uint32_t>(v); };
    for (size_t t = 0; t < pieces.size(); ++t)
      for (int k = 0; k < 3; ++k) edgeOwner[key(pieces[t][k], pieces[t][(k + 1) % 3])] = static_cast<int>(t);
    std::vector<int> root(pieces.size());
    for (size_t t = 0; t < root.size(); ++t) root[t] = static_cast<int>(t);
    // Follows merged triangles to the piece that now holds them, shortening the path on the way.
    auto find = [&](int t) {
      while (root[t] != t) t = root[t] = root[root[t]];
      return t;
    };
    size_t triangleCount = pieces.size();
    std::vector<std::array<int, 3>> tris;
    tris.reserve(triangleCount);
    // Merging rewrites pieces, but edgeOwner refers to the original triangles, so their corners
    // are kept separately.
    for (const auto& tri : pieces) tris.push_back({tri[0], tri[1], tri[2]});
    for (size_t t = 0; t < triangleCount; ++t) {
      for (int k = 0; k < 3; ++k) {
        int u = tris[t][k], v = tris[t][(k + 1) % 3];
        auto other = edgeOwner.find(key(v, u));
        if (other == edgeOwner.end() || other->second < static_cast<int>(t)) continue;  // outline edge, or seen
        int p = find(static_cast<int>(t)), q = find(other->second);
        // Equal roots mean the two triangles were already joined through other edges.
        if (p == q || !TryMerge(pts, pieces[p], pieces[q])) continue;
        pieces[q].clear();
        // The emptied piece keeps its place until the loop ends, because edgeOwner and root
        // address pieces by index.
        root[q] = p;
      }
    }
    std::erase_if(pieces, [](const std::vector<int>& piece) { return piece.empty(); });
  }

  std::vector<std::vector<Vec2>> out;
  out.reserve(pieces.size());
  for (const auto& piece : pieces) {
    std::vector<Vec2>& o = out.emplace_back();
    for (int index : piece)
      o.push_back({static_cast<float>(pts[index].x), static_cast<float>(pts[index].y)});
  }
  return out;
}

bool CleanConvexPiece(std::vector<Vec2>& piece, float minEdge) {
  double min2 = static_cast<double>(minEdge) * minEdge;
  std::vector<P> pts;
  pts.reserve(piece.size());
  for (const Vec2& v : piece) {
    if (!std::isfinite(v.x) || !std::isfinite(v.y)) return false;
    P p{v.x, v.y};
    // Compared with the last kept point, so a run of close points collapses into its first one.
    if (pts.empty() || Dist2(pts.back(), p) > min2) pts.push_back(p);
  }
  while (pts.size() >= 2 && Dist2(pts.front(), pts.back()) <= min2) pts.pop_back();
  if (pts.size() < 3 || pts.size() > static_cast<size_t>(kMaxPolygonVertices)) return false;
  double area = SignedArea(pts);
  if (area < 0.0) std::reverse(pts.begin(), pts.end());
  // Holds a squared length. Twice the area over the longest edge is a triangle's height: with a 10
  // long edge and minEdge 0.01, an area of 0.05 or less is refused.
  double longest = 0.0;
  for (size_t i = 0; i < pts.size(); ++i)
    longest = std::max(longest, Dist2(pts[i], pts[(i + 1) % pts.size()]));
  // Thickness across the longest edge: slivers thinner than minEdge are dropped.
  if (2.0 * std::abs(area) <= minEdge * std::sqrt(longest)) return false;
  // The piece is rewritten only on success; a refused one keeps its points.
  piece.clear();
  for (const P& p : pts) piece.push_back({static_cast<float>(p.x), static_cast<float>(p.y)});
  return true;
}

}  // namespace apsis::engine::physics
