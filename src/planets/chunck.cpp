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
  topSizeHalf = size * std::numbers::pi * top;
  const double mid = (from + size / 2) * kTau;
  topPosition = Double3(std::cos(mid), std::sin(mid)) * top;

  engine::Node* node = engine::Node::Create("Chunck", parent);
  transform = engine::Handle<engine::Node>(node);

  // Callers bound the level values, so n stays a small positive count.
  const int n = std::max(1, static_cast<int>(std::trunc(LOD * size)));
  const double step = size / n;
  TerrainPoints points = planet.data.TERRAIN_DATA.GetTerrainPoints(from, step * kTau, n + 1, LOD, offset, planet);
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
  if (engine::Node* node = transform.get()) node->engine().DestroyImmediate(node);
}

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
    const Double3 up = (Double3::ToDouble3(points[k]) - centre).normalized2d() * 0.5;
    mesh->uv1.push_back({static_cast<float>(up.x), static_cast<float>(up.y), 0});
  }
  mesh->uv2 = uvOthers;
  return mesh;
}

std::vector<int32_t> Chunck::GenerateIndices(int lenght) {
  std::vector<int32_t> triangles;
  triangles.reserve(static_cast<size_t>(std::max(0, lenght - 2)) * 3);
  for (int i = 0; i + 2 < lenght; ++i) triangles.insert(triangles.end(), {0, i + 2, i + 1});
  return triangles;
}

std::vector<Vector2> Chunck::ColliderOutline() const {
  // Closing at the body's centre would give slivers hundreds of kilometres long: huge pieces, ghost
  // contacts on their inner edges and many contact pairs. The ground only needs some depth.
  const Double3 centre(chunckPosOffset.x, chunckPosOffset.y);
  double lowest = std::numeric_limits<double>::infinity();
  for (Vector2 p : surface_) lowest = std::min(lowest, (Double3(p.x, p.y) - centre).magnitude2d());
  const double bottom = lowest - kColliderDepth;
  auto below = [&](Vector2 p) {
    const Double3 down = centre + (Double3(p.x, p.y) - centre).normalized2d() * bottom;
    return Vector2{static_cast<float>(down.x), static_cast<float>(down.y)};
  };
  std::vector<Vector2> outline;
  // Surface start to end runs counter-clockwise round the body, so along it and back underneath
  // the outline is counter-clockwise.
  outline = surface_;
  outline.push_back(below(surface_.back()));
  outline.push_back(below(surface_.front()));
  return outline;
}

void Chunck::GenerateCollider(Double3 positionOffset) {
  engine::Node* node = transform.get();
  if (!node) return;
  node->SetParent(nullptr, false);
  node->SetLayer(engine::layers::Register("Celestial Body"));
  PlaceAt(positionOffset);
  auto* collider = node->AddComponent<engine::PolygonCollider>();
  collider->SetPaths({ColliderOutline()});
}

void Chunck::PlaceAt(Double3 positionOffset) {
  engine::Node* node = transform.get();
  if (!node) return;
  const Double3 at = origin - positionOffset;
  node->SetLocalPosition({static_cast<float>(at.x), static_cast<float>(at.y), 0});
}

}  // namespace apsis
