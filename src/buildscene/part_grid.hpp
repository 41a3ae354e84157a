#pragma once
// The build area: the design being edited (active parts), the parts it covers (set aside, drawn
// behind, back by themselves once uncovered), the change queue that keeps every part's keys and
// switches current, undo, and the numbers shown before launch.
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "buildscene/holding_part.hpp"
#include "engine/component.hpp"
#include "engine/handle.hpp"
#include "engine/math.hpp"
#include "parts/placed_part.hpp"
#include "parts/placed_part_save.hpp"
#include "parts/utility.hpp"

namespace apsis {

namespace engine {
class Node;
}

class PartGrid : public engine::Behaviour {
 public:
  using PartPtr = std::shared_ptr<PlacedPart>;
  using PartList = std::vector<PartPtr>;

  struct UndoStep {
    PartList parts;
    PartList innactiveParts;
  };
  static constexpr size_t kMaxUndoSteps = 15;
  static constexpr int kInactiveSortingOffset = -50;

  Utility::Vector2Specifier gridSize;
  engine::Handle<engine::Node> gridSprite1, gridSprite2, topShade, rightShade, centerMarker;
  engine::Handle<engine::Node> undoIcon;

  PartList parts;
  PartList inactiveParts;
  PartList changed;
  std::deque<UndoStep> undoSteps;
  // The undo button's alpha: 0.9 while steps exist, 0.6 when none remain.
  float undoIconAlpha = 0.6f;

  // Hooks into the build scene, which owns the statistics panel and the click sound.
  std::function<void()> onStatsChanged;
  std::function<void(float volume)> playClickSound;

  PartGrid();

  // --- changing the design ---
  void AddPart(PartPtr partToAdd, bool active);
  void RemovePart(const PartPtr& partToRemove);
  void DisableBelow(const PartPtr& part);
  void AddToQueue(const PartPtr& part);
  void PlacePart(PartPtr newPart, bool placeActive);
  // The part under mousePos (world space), as a held part; nothing when no part is there.
  std::optional<HoldingPart> TryTakePart(Vector2 mousePos, bool remove);
  void LoadBuild(PartList newParts, PartList newInactiveParts);
  void ClearBuildSpace();
  void Undo();
  void CreateUndoStep();

  // --- queries ---
  bool Overlap(const PlacedPart& part, Vector2 position) const;
  static PartPtr PointCastParts(Vector2 pointPositionLocal, const PartList& castParts);
  static bool CanInteract(const PlacedPart& A, const PlacedPart& B);
  PartList GetAffected(const PartPtr& part) const;
  bool HasAnyParts() const { return !parts.empty(); }
  bool HasControlAuthority() const;
  bool HasParachute() const;
  float GetMass() const;
  float GetThrust() const;
  float GetTWR() const;
  // One stage of the design, bottom first: what flies while its engines burn the fuel they reach.
  struct StageStats {
    float mass = 0;    // everything still attached when the stage lights
    float thrust = 0;  // its engines at full throttle
    float fuel = 0;    // what its engines reach through plumbing (and their own tanks)
    double deltaV = 0; // rocket equation with the engines' exhaust velocity (thrust / consumption)
    double twr = 0;    // thrust / 9.8 / mass
  };
  // The design parts at its separators: the piece below each separator (with it) drops when that
  // stage has burned. The first stage's engines are those whose interstage is hidden; an upper
  // stage's are its uncovered ones and those sitting on a separator.
  std::vector<StageStats> GetStages() const;
  engine::Node* IconOf(const PlacedPart* part) const;

  // --- layout (also used without a build scene) ---
  // Bounds of the applied hitboxes; min and max keep the caller's values when there are no parts.
  static void GetMinMax(const PartList& parts, Vector2& min, Vector2& max);
  // Moves a stored design so it stands on the launch pad: bottom at y = 0, centred on x = 0.
  static void PositionForLaunch(std::vector<PlacedPartSave>& parts, int rotation, const PartLookup& lookup);
  // Moves a stored design so its box is centred on targetCenter; size receives the box's size.
  static void CenterToPositon(std::vector<PlacedPartSave>& parts, Vector2& size, Vector2 targetCenter,
                              const PartLookup& lookup);
  // A visual copy of the part's scene template (buildscene/part_icon.cpp); null without a usable template.
  // The orientation replaces the root's local scale by (x, y, 1) and sets its rotation, so localScale
  // does not survive at the root.
  static engine::Node* LoadIcon(const PartData& partData, const Orientation& orientation, int skinId,
                                engine::Vec3 localPosition, engine::Vec3 localScale, engine::Node* parent,
                                int sortingOrderAdd, Color color, bool forGrid);

  // --- per frame ---
  void ProcessQueue();
  void UpdateInactive();
  void ClampToLimits(PlacedPart& part) const;
  void LoadAllIcons();
  void UpdateAllConnections();
  void SetBuildGridSize();

  void Start() override;
  void LateUpdate() override;
  void OnDestroy() override;

 private:
  bool EngineCovered(const PlacedPart& part, const std::vector<int>& interstagePath) const;
  void BuildIcon(const PartPtr& part, int sortingOrderAdd);
  void DestroyIcon(const PlacedPart* part, bool immediate);
  void DestroyAllIcons(bool immediate);
  void RefreshStats();
  void ApplySwitches(PlacedPart& part);

  std::unordered_map<const PlacedPart*, engine::Handle<engine::Node>> icons_;
};

}  // namespace apsis
