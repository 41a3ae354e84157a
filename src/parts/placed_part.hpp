#pragma once
// A part of a design: a definition put at a build-grid position with an orientation and a skin, its
// interaction keys, and its footprint and edges after its switch outputs (AppliedPartData).
#include <string>
#include <type_traits>
#include <vector>

#include "orbit/double3.hpp"
#include "parts/orientation.hpp"
#include "parts/part_data.hpp"
#include "parts/utility.hpp"

namespace apsis {

class PlacedPart {
 public:
  struct AppliedPartData {
    struct HitboxMesh {
      std::vector<Vector3> hitboxPoints;  // adjusted centre line
      bool hitboxOnly = false;
      std::vector<Vector2> vertices;  // part space
      std::vector<int> indices;
      HitboxMesh() = default;
      explicit HitboxMesh(const PartData::Hitbox& h);
      static std::vector<HitboxMesh> ToMesh(const std::vector<PartData::Hitbox>& strips);
    };

    std::vector<HitboxMesh> hitboxes;
    // Copies of the definition's surfaces after Surface outputs; switchName is left empty.
    std::vector<PartData::AttachmentSurface> surfaces;

    AppliedPartData() = default;
    AppliedPartData(const PartData* partData, const std::vector<std::string>& keys);
    // Rebuilds from the definition and keys. The flags are set (never cleared) when a Hitbox or Surface
    // output changes a number compared with the data held before.
    void Update(const PartData* partData, const std::vector<std::string>& keys, bool& hitboxChange,
                bool& surfaceChanged);
  };

  Vector2 position;
  Orientation orientation;
  int skinId = 0;
  const PartData* partData = nullptr;  // shared, read-only; owned by the asset loader
  std::vector<std::string> interactionKeys;
  AppliedPartData appliedData;

  PlacedPart() = default;
  // Applied data is built from keys; the keys themselves are not stored.
  PlacedPart(Vector2 position, const Orientation& orientation, int skinId, const PartData* partData,
             const std::vector<std::string>& keys);
  // A copy without icon; applied data empty when forUndo, otherwise built from keys.
  PlacedPart(const PlacedPart& a, const std::vector<std::string>& keys, bool forUndo);
  PlacedPart(const PlacedPart&) = default;
  PlacedPart& operator=(const PlacedPart&) = default;
  PlacedPart(PlacedPart&&) = default;
  PlacedPart& operator=(PlacedPart&&) = default;

  // position + pos * orientation, in the build grid's local space.
  Vector2 GetWorldPosition(Vector2 pos) const;
  // Advances skinId through the definition's skins (no-op without skins).
  void NextSkin();

  // a lies in a triangle of one of b's applied strips (hitbox-only strips included), or within edge of it.
  static bool IsInside(Vector2 a, const PlacedPart& b, float edge);
  static bool IsOverplaing(const PlacedPart& a, const PlacedPart& b);
  // a imagined at position; hitbox-only strips never overlap.
  static bool IsOverplaing(const PlacedPart& a, Vector2 position, const PlacedPart& b);
  // Length along which the two edges lie on each other (negative or 0 when they do not).
  static float SurfacesConnect(const PlacedPart& partA, const PartData::AttachmentSurface& surfaceA,
                               const PlacedPart& partB, const PartData::AttachmentSurface& surfaceB);
  // One-sided: point A is switched on by a trigger point B of the same type at the same place.
  static bool PointsConnect(const PlacedPart& partA, const PartData::SwitchPoint& switchPointA,
                            const PlacedPart& partB, const PartData::SwitchPoint& switchPointB);

  // The list functions take any range of PlacedPart, pointers or smart pointers to them.
  template <typename Parts>
  std::vector<bool> GetConnectionSurfaces(const Parts& parts) const { return GetConnectionSurfacesOf(Pointers(parts)); }
  template <typename Parts>
  bool SurfaceConnects(const PartData::AttachmentSurface& surfaceA, const Parts& parts) const {
    return SurfaceConnectsOf(surfaceA, Pointers(parts));
  }
  template <typename Parts>
  std::vector<bool> GetSwitchPoints(const Parts& parts) const { return GetSwitchPointsOf(Pointers(parts)); }
  template <typename Parts>
  void UpdateInteractionKeys(const Parts& parts, Utility::Location location) {
    UpdateInteractionKeysOf(Pointers(parts), location);
  }

  void UpdateData();
  void UpdateData(bool& hitboxChanged, bool& surfaceChanged);

  using PartPointers = std::vector<const PlacedPart*>;
  std::vector<bool> GetConnectionSurfacesOf(const PartPointers& parts) const;
  bool SurfaceConnectsOf(const PartData::AttachmentSurface& surfaceA, const PartPointers& parts) const;
  std::vector<bool> GetSwitchPointsOf(const PartPointers& parts) const;
  void UpdateInteractionKeysOf(const PartPointers& parts, Utility::Location location);

 private:
  template <typename Parts>
  static PartPointers Pointers(const Parts& parts) {
    PartPointers out;
    for (const auto& p : parts) {
      if constexpr (std::is_same_v<std::decay_t<decltype(p)>, PlacedPart>) out.push_back(&p);
      else out.push_back(p ? &*p : nullptr);
    }
    return out;
  }
};

}  // namespace apsis
