#pragma once
// A runtime part: an instance of its definition's scene template, with this record on its root object
// and its modules beside it. Parts of one vessel are children of the vessel's single rigid body; joints
// are logical links between them (never physics joints), so cutting one splits the part graph and the
// vessel code regroups the pieces into vessels.
//
// The vessel code is not part of this file: a part reaches its vessel through Part::vesselHooks, which
// the vessel code installs. Until it does, each hook does nothing and answers with the neutral value
// (no parts, part-to-part damage off).
#include <memory>
#include <string>
#include <vector>

#include "engine/component.hpp"
#include "engine/handle.hpp"
#include "engine/json_fields.hpp"
#include "engine/physics/collision.hpp"
#include "engine/registry.hpp"
#include "flight/module.hpp"
#include "parts/orientation.hpp"
#include "parts/part_data.hpp"
#include "parts/placed_part.hpp"
#include "orbit/double3.hpp"

namespace apsis {

class Vessel;
class Part;

// How a part reaches the vessel that holds it (part.vessel); installed by the vessel code.
struct VesselHooks {
  // Removes part from its vessel's part list; nothing when it has no vessel.
  void (*removePart)(Part& part) = nullptr;
  // The part's vessel regroups (UpdatePartsGruping); nothing when it has no vessel.
  void (*regroup)(Part& part, bool disablePartToPartDamage) = nullptr;
  // The part's vessel has part-to-part damage on.
  bool (*partToPartDamage)(const Part& part) = nullptr;
  // The parts of the part's vessel.
  std::vector<Part*> (*vesselParts)(const Part& part) = nullptr;
};

// The explosion effect at a world point with a uniform scale, removed 8 s later.
using ExplosionHook = void (*)(Vector2 worldPosition, float scale);
// The default effect: the template "Effects/Explosion".
void CreateExplosion(Vector2 worldPosition, float scale);

class Part : public engine::Component, public engine::CollisionListener {
 public:
  struct Joint {
    struct Save {
      int fromPartId = -1;  // indices into the vessel's saved part list
      int toPartId = -1;
      Vector2 anchor;
      int fromSurfaceIndex = 0;
      int toSurfaceIndex = 0;
      bool fuelFlow = false;

      static int GetToPartIndex(const Joint& joint, const std::vector<Part*>& parts);
    };

    Part* fromPart = nullptr;
    Part* toPart = nullptr;
    int fromSurfaceIndex = 0;
    int toSurfaceIndex = 0;
    Vector2 anchor;  // toPart's origin relative to fromPart's, in the vessel's unrotated frame
    float coveredAmount = 0;
    bool resourceFlow = false;

    // Does not list the joint with its parts: Part::Joint::Create does (both lists share the joint).
    Joint(Vector2 anchor, Part* fromPart, Part* toPart, int fromSurfaceIndex, int toSurfaceIndex, bool resourceFlow);
    // A joint between the two parts, listed by fromPart and then by toPart.
    static std::shared_ptr<Joint> Create(Vector2 anchor, Part* fromPart, Part* toPart, int fromSurfaceIndex,
                                         int toSurfaceIndex, bool resourceFlow);

    // Length along which the two surfaces lie on each other; 0 for a horizontal against a vertical
    // surface, surfaces more than 0.05 apart, or a gap between collinear surfaces.
    static float SurfacesConnect(Vector2 anchor, const Part* partA, const PartData::AttachmentSurface& surfaceA,
                                 const Part* partB, const PartData::AttachmentSurface& surfaceB);
    // The offset from part to the joint's other part.
    Vector2 RelativeAnchor(const Part* part) const { return part == fromPart ? anchor : -anchor; }
    Part* OtherPart(const Part* part) const { return part == fromPart ? toPart : fromPart; }
    // The joint's surface index on part's side.
    int SurfaceIndexOf(const Part* part) const { return part == fromPart ? fromSurfaceIndex : toSurfaceIndex; }
  };

  struct ActiveDragSurafce {
    bool point = false;
    float angleRad = 0;  // outward normal in the vessel frame; NaN for point faces
    float size = 0;      // exposed length
  };

  struct Save {
    std::string partName;
    Orientation orientation;
    int skinId = 0;
    std::vector<Module::Save> moduleSaves;
    std::vector<std::string> interactionKeys;

    Save() = default;
    Save(Part& part, const std::vector<Part*>& parts);
  };

  static inline VesselHooks vesselHooks;
  static inline ExplosionHook explosionHook = &CreateExplosion;

  // --- state ---
  engine::Handle<Vessel> vessel;  // empty while the part is between vessels
  int connectionCheckId = 0;
  const PartData* partData = nullptr;  // shared, read-only; owned by the asset loader
  float mass = 0;
  Vector3 centerOfMass;
  Vector2 centerOfDrag;
  Orientation orientation;
  int skinId = 0;
  std::vector<std::shared_ptr<Joint>> joints;
  std::vector<ActiveDragSurafce> activeDragSurfaces;
  std::vector<std::string> interactionKeys;
  std::vector<Module*> modules;
  PlacedPart::AppliedPartData appliedData;
  bool useEvent = false;
  engine::ConfiguredEvent onPartUsed;

  // --- lifecycle ---
  void Awake() override;
  // A part torn down with joints still listed (its vessel was destroyed) takes them off its neighbours.
  void OnDestroy() override;
  // Own collider on the root object: breaks at a squared relative speed of 30 or more.
  void OnCollisionEnter(const engine::Collision& collision) override;

  // --- use and destruction ---
  virtual void UsePart();
  void DestroyPart(bool createExplosion, bool disablePartToPartDamage);
  static void DestroyJoint(const std::shared_ptr<Joint>& joint, bool disablePartToPartDamage);
  bool destroyed() const { return destroyed_; }
  // Whether a contact with this squared relative speed may break a part: the unbreakable-parts mode is
  // off and the part's vessel has part-to-part damage on, and the speed reaches the threshold.
  bool MayBreak(float sqrRelativeSpeed, float sqrThreshold) const;

  // --- values ---
  void SetMass(float newMass);

  // --- drag ---
  void GetDrag(float velocityAngle, float rot, float& sumedDrag, Vector2& sumedCenterOfDrag) const;
  void UpdateDragSurfaces();
  void UpdateDragSurfaces(const std::vector<float>& surfaceCoverAmount);
  std::vector<float> GetSurfacesFloat() const;
  std::vector<bool> GetSurfacesBool() const;

  // --- keys and switches ---
  static std::vector<bool> GetSwitchPoints(const Part& part, const std::vector<Part*>& parts);
  static bool PointsConnect(Vector2 posA, const PartData::SwitchPoint& a, const Part& partB,
                            const PartData::SwitchPoint& b);
  // Keys against the part's vessel (its parts through vesselHooks), or against the parts given.
  void CreateKeys();
  void CreateKeys(const std::vector<Part*>& parts);
  void UpdateIcon();
  void UpdateData();

  // --- lookups ---
  bool HasEngineModule() const;
  bool HasFairingModule() const;
  bool HasDockingPortModule() const;
  template <typename M>
  M* GetModule() const {
    for (Module* m : modules)
      if (auto* t = dynamic_cast<M*>(m)) return t;
    return nullptr;
  }
  // Position in the vessel's body (the node's local position).
  Vector2 LocalPosition() const;
  static Vector2 GetPartPosition(Vector2 worldCenterOfMass, Vector2 localCenterOfMass, float rotation,
                                 Vector2 partLocalPosition);
  Vector2 GetPartPosition(Vector2 worldCenterOfMass, Vector2 localCenterOfMass, float rotation) const;
  static int GetPartListIndex(const Part* part, const std::vector<Part*>& parts);

 private:
  bool destroyed_ = false;
};

// The stored forms of the save records (members in the order above).
const engine::JsonFields<Part::Save>& JsonFieldsOf(const Part::Save*);
const engine::JsonFields<Part::Joint::Save>& JsonFieldsOf(const Part::Joint::Save*);

// Registers Part, PartChildCollider and the module types of this folder, and installs the part
// description that asks the template's modules for their lines (InstallPartDescriber).
void RegisterFlightTypes(engine::Registry& registry);
void InstallPartDescriber();

}  // namespace apsis
