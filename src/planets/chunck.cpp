/*
 * Builds one slice of a body's terrain as a scene node with a mesh, and on request gives it a
 * collider. The constructor samples the terrain once; those samples feed the fan mesh, the stored
 * surface line and the offset between the slice's own space and the body's centre. ColliderPieces
 * later cuts the same surface line, so collision follows the drawn ground without sampling again.
 * The node is held through a handle, and the methods that reach it check first that it still
 * exists.
 */
#include "planets/chunck.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "engine/engine.hpp"
#include "engine/layers.hpp"
#include "engine/node.hpp"
#include "engine/physics/collider.hpp"
#include "engine/render/mesh_renderer.hpp"
#include "engine/render/sorting_layers.hpp"
#include "planets/planet.hpp"

namespace apsis {

namespace {
constexpr double kTau = 2 * std::numbers::pi;
constexpr int kSortingOrder = 10;
}  // namespace

Chunck::Chunck(double from_, double size_, int LODId_, double LOD, const Planet& planet, engine::Node* parent,
               bool forMap, bool offset, std::shared_ptr<engine::Material> material)
    : from(from_), size(size_), LODId(LODId_) {
  const double top = planet.Radius() + planet.maxTerrainHeight;
  // Half the arc length at the highest terrain radius: size turns of 2 * pi * top, halved. A size
  // of 0.25 at radius 1000 gives about 785.
  topSizeHalf = size * std::numbers::pi * top;
  const double mid = (from + size / 2) * kTau;
  topPosition = Double3(std::cos(mid), std::sin(mid)) * top;

  engine::Node* node = engine::Node::Create("Chunck", parent);
  transform = engine::Handle<engine::Node>(node);

  // Callers bound the level values, so n stays a small positive count.
  const int n = std::max(1, static_cast<int>(std::trunc(LOD * size)));
  // n segments need n + 1 points to include both ends: LOD 1024 and size 1/64 give 16 segments and
  // 17 points. The step is in turns here and in radians for the sampler, while from stays in
  // turns.
  const double step = size / n;
  TerrainPoints points = planet.data.TERRAIN_DATA.GetTerrainPoints(from, step * kTau, n + 1, LOD, offset, planet);
  // Entry 0 is the body's centre in the slice's own space, so negating it gives the slice's origin
  // as seen from the centre. The entries after it are the surface.
  chunckPosOffset = {points.points[0].x, points.points[0].y};
  origin = Double3(-static_cast<double>(points.points[0].x), -static_cast<double>(points.points[0].y));
  surface_.reserve(points.points.size() - 1);
  for (size_t k = 1; k < points.points.size(); ++k) surface_.push_back({points.points[k].x, points.points[k].y});

  auto* renderer = node->AddComponent<engine::MeshRenderer>();
  renderer->mesh = GenerateMesh(points.points, points.uvOthers, from - 0.5, step);
  renderer->material = material ? std::move(material) : (forMap ? nullptr : planet.terrainMaterial);
  renderer->sortingLayer = engine::kSortingLayerDefault;
  renderer->sortingOrder = kSortingOrder;
}

Chunck::~Chunck() {
  // The node may be gone before the slice is; the handle then gives null and nothing is left to
  // destroy.
  if (engine::Node* node = transform.get()) node->engine().DestroyImmediate(node);
}

// A slice whose node is gone counts as hidden.
bool Chunck::Hidden() const {
  const engine::Node* node = transform.get();
  return !node || !node->activeSelf();
}

void Chunck::SetHidden(bool hidden) {
  if (engine::Node* node = transform.get()) node->SetActive(!hidden);
}

std::shared_ptr<engine::Mesh> Chunck::GenerateMesh(const std::vector<Vector3>& points,
                                                   const std::vector<Vector2>& uvOthers, double uvStart, double step) {
  auto mesh = std::make_shared<engine::Mesh>();
  mesh->vertices = points;
  mesh->triangles = GenerateIndices(static_cast<int>(points.size()));
  mesh->uv0.reserve(points.size());
  mesh->uv1.reserve(points.size());
  mesh->uv0.push_back({0, 1, 0});
  mesh->uv1.push_back({0, 0, 0});
  const Double3 centre = Double3::ToDouble3(points[0]);
  for (size_t k = 1; k < points.size(); ++k) {
    mesh->uv0.push_back({static_cast<float>(uvStart + static_cast<double>(k - 1) * step), 0, 0});
    // Half the unit vector away from the centre, so both parts stay within -0.5 and 0.5. The
    // centre has no such direction and takes zero above.
    const Double3 up = (Double3::ToDouble3(points[k]) - centre).normalized2d() * 0.5;
    mesh->uv1.push_back({static_cast<float>(up.x), static_cast<float>(up.y), 0});
  }
  mesh->uv2 = uvOthers;
  return mesh;
}

std::vector<int32_t> Chunck::GenerateIndices(int lenght) {
  std::vector<int32_t> triangles;
  triangles.reserve(static_cast<size_t>(std::max(0, lenght - 2)) * 3);
  // Each triangle joins the centre to two neighbouring surface points: lenght 4 gives (0, 2, 1)
  // and (0, 3, 2), and fewer than three points give none.
  for (int i = 0; i + 2 < lenght; ++i) triangles.insert(triangles.end(), {0, i + 2, i + 1});
  return triangles;
}

std::vector<std::vector<Vector2>> Chunck::ColliderPieces() const {
  // Closing at the body's centre would give slivers hundreds of kilometres long: huge pieces, ghost
  // contacts on their inner edges and many contact pairs. The ground only needs some depth, and
  // pieces cut along the surface stay small and few.
  const Double3 centre(chunckPosOffset.x, chunckPosOffset.y);
  std::vector<Double3> top;
  top.reserve(surface_.size());
  double lowest = std::numeric_limits<double>::infinity();
  for (Vector2 p : surface_) {
    top.emplace_back(p.x, p.y);
    lowest = std::min(lowest, (top.back() - centre).magnitude2d());
  }
  const double bottom = lowest - kColliderDepth;
  auto below = [&](Double3 p) { return centre + (p - centre).normalized2d() * bottom; };
  auto turnsLeft = [](Double3 a, Double3 b, Double3 c) {
    // Strictly greater, so three points in a line fail too and a perfectly straight stretch is
    // split.
    return (b.x - a.x) * (c.y - b.y) - (b.y - a.y) * (c.x - b.x) > 0;
  };
  // Counter-clockwise: along the surface (which runs counter-clockwise round the body), then back
  // underneath. A piece grows while it stays convex and within the physics layer's vertex limit.
  auto convex = [&](std::size_t first, std::size_t last) {
    std::vector<Double3> ring(top.begin() + static_cast<std::ptrdiff_t>(first), top.begin() + static_cast<std::ptrdiff_t>(last) + 1);
    ring.push_back(below(top[last]));
    ring.push_back(below(top[first]));
    for (std::size_t k = 0; k < ring.size(); ++k)
      if (!turnsLeft(ring[k], ring[(k + 1) % ring.size()], ring[(k + 2) % ring.size()])) return false;
    return true;
  };
  auto piece = [&](std::size_t first, std::size_t last) {
    std::vector<Vector2> out;
    for (std::size_t k = first; k <= last; ++k) out.push_back(surface_[k]);
    for (Double3 p : {below(top[last]), below(top[first])}) out.push_back({static_cast<float>(p.x), static_cast<float>(p.y)});
    return out;
  };
  std::vector<std::vector<Vector2>> pieces;
  // Two vertices are kept for the lower corners, which leaves 6 of the 8 for the surface.
  constexpr std::size_t kMaxSurfacePoints = kMaxPieceVertices - 2;
  std::size_t first = 0;
  while (first + 1 < top.size()) {
    std::size_t last = first + 1;
    while (last + 1 < top.size() && last + 1 - first < kMaxSurfacePoints && convex(first, last + 1)) ++last;
    pieces.push_back(piece(first, last));
    // The next piece starts on the point that ended this one, so the ground has no gap between
    // them. At a dip the outline would turn right, so a piece ends there and a new one begins.
    first = last;
  }
  return pieces;
}

void Chunck::GenerateCollider(Double3 positionOffset) {
  engine::Node* node = transform.get();
  if (!node) return;
  // Detached before PlaceAt, which sets a local position: only at the root is that also the world
  // position.
  node->SetParent(nullptr, false);
  node->SetLayer(engine::layers::Register("Celestial Body"));
  PlaceAt(positionOffset);
  auto* collider = node->AddComponent<engine::PolygonCollider>();
  collider->SetPaths(ColliderPieces());
}

void Chunck::PlaceAt(Double3 positionOffset) {
  engine::Node* node = transform.get();
  if (!node) return;
  // Subtract in double and narrow afterwards. Origin 6000000 less offset 5999990.25 leaves exactly
  // 9.75, while a float near six million has steps of half a metre and would lose the quarter.
  const Double3 at = origin - positionOffset;
  node->SetLocalPosition({static_cast<float>(at.x), static_cast<float>(at.y), 0});
}

}  // namespace apsis
