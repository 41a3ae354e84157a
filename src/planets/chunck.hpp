#pragma once
// One terrain chunk: a pie slice of the loaded body from its centre to the terrain curve, `size`
// turns wide from `from`. Finest chunks take their vertices relative to a kilometre-snapped origin
// on the surface (small single-precision numbers) and carry a collider; the others are relative to
// the body's centre. The map view and the scaled-space copies build whole-outline chunks the same
// way.
#include <memory>
#include <vector>

#include "engine/handle.hpp"
#include "engine/math.hpp"
#include "orbit/double3.hpp"

namespace apsis {

namespace engine {
class Material;
struct Mesh;
class Node;
}  // namespace engine
class Planet;

class Chunck {
 public:
  // How far below the chunk's lowest surface point its collider outline closes.
  static constexpr double kColliderDepth = 20;
  static constexpr std::size_t kMaxPieceVertices = 8;

  // `LOD` is the number of vertices per full circle; `offset` snaps the chunk's origin to whole
  // kilometres (finest chunks). `material` null: the body's terrain material.
  Chunck(double from, double size, int LODId, double LOD, const Planet& planet, engine::Node* parent, bool forMap,
         bool offset, std::shared_ptr<engine::Material> material = nullptr);
  ~Chunck();
  Chunck(const Chunck&) = delete;
  Chunck& operator=(const Chunck&) = delete;

  engine::Handle<engine::Node> transform;
  double from = 0;
  double size = 0;
  int LODId = 0;
  double updateSplit = 0;
  double updateMerge = 0;
  double topSizeHalf = 0;
  Double3 topPosition;
  Vector2 chunckPosOffset;  // the body's centre relative to the chunk's origin
  Double3 origin;           // the chunk's origin relative to the body's centre, exact
  Chunck* secondHalf = nullptr;
  Chunck* parentChunck = nullptr;
  int splitPass = -1;  // the loading pass that made this chunk (by splitting its parent)

  // The surface points, start to end, in the chunk's own space.
  const std::vector<Vector2>& Surface() const { return surface_; }
  bool Hidden() const;
  void SetHidden(bool hidden);
  // The ground down to a little below the chunk's lowest point, as convex counter-clockwise pieces
  // cut along the surface, each of at most kMaxPieceVertices vertices.
  std::vector<std::vector<Vector2>> ColliderPieces() const;
  // A polygon collider on the "Celestial Body" layer; the chunk leaves its parent for the scene's
  // root and is placed from the double-precision origin.
  void GenerateCollider(Double3 positionOffset);
  // World position from the origin and the floating origin, computed in double.
  void PlaceAt(Double3 positionOffset);

  static std::shared_ptr<engine::Mesh> GenerateMesh(const std::vector<Vector3>& points, const std::vector<Vector2>& uvOthers,
                                                    double uvStart, double step);
  static std::vector<int32_t> GenerateIndices(int lenght);

 private:
  std::vector<Vector2> surface_;
};

}  // namespace apsis
