#pragma once
// The build scene controller: ties the part picker, the build grid and up to five held parts (one
// per finger) together, takes the input controller's gestures, moves and zooms the build camera,
// turns, mirrors and reskins what is held, shows descriptions and statistics, and leaves the scene
// by launching (after the launch checks) or by exiting.
#include <array>
#include <memory>
#include <optional>
#include <functional>
#include <string>
#include <vector>

#include "buildscene/holding_part.hpp"
#include "core/input_controller.hpp"
#include "engine/component.hpp"
#include "engine/handle.hpp"
#include "parts/blueprint.hpp"

namespace apsis {

namespace engine {
class Camera;
struct Image;
class Node;
class Texture;
class UIImage;
class UIRect;
class UIText;
class Registry;
}  // namespace engine

class PartGrid;
class PickPartGrid;

class Build : public engine::Behaviour, public InputReceiver {
 public:
  using Blueprint = apsis::Blueprint;
  static constexpr int kFingers = Touch::kFingers;
  static constexpr int kMarkerSortingOrder = 200;

  static inline engine::Handle<Build> main;

  // --- scene data ---
  engine::Handle<PickPartGrid> pickGrid;
  engine::Handle<PartGrid> buildGrid;
  float smoothIncrease = 8;  // how much finger speed (screen heights per frame) lowers the snap strength
  float smoothDecay = 6;     // how fast the snap strength grows back, per second
  float pickMenuDistance = 12;
  Vector2 pickMenuPosition{2.4f, -0.7f};  // from the screen's top left corner, world units at that distance
  float minZoom = 16;
  float maxZoomFull = 110;
  engine::Handle<engine::UIText> exitButton;
  engine::Handle<engine::UIText> partName;
  engine::Handle<engine::UIText> partDescription;
  engine::Handle<engine::UIRect> descriptionBackground;
  engine::Handle<engine::Node> descriptionHolder;
  engine::Handle<engine::Node> arrowGroup;  // the on-screen zoom arrows, toggled by "u"
  engine::Handle<engine::Node> zoomInButton;
  engine::Handle<engine::Node> zoomOutButton;
  engine::Handle<engine::UIImage> skinIcon;
  engine::Handle<engine::UIText> stats;
  engine::Handle<engine::Node> undoIcon;
  Vector3 camPosExtended{20, 14, -50};
  int previewSize = 512;
  std::string snapIconTemplate;  // template name of the magnet marker
  float iconScale = 1;
  float snapDistance = 1;

  // --- run-time state ---
  std::array<HoldingPart, kFingers> holdingParts;
  // Each finger's own snap strength, so two drags never fight over one value.
  std::array<float, kFingers> snapStrength{};
  std::vector<engine::Handle<engine::Node>> snapIconsPool;
  int poolIndex = 0;

  // The asset loader's part set by name and former name, quiet about unknown names.
  static PartLookup LoadedParts();
  float maxZoom() const { return maxZoomFull; }
  engine::Camera* camera() const;

  // --- scene hooks ---
  void Awake() override;
  void Start() override;
  void Update() override;
  void LateUpdate() override;
  void OnDestroy() override;

  // --- gestures from the input controller ---
  void OnTouchStart(int fingerId, Vector2 touchPosWorld) override;
  void OnTouchStay(int fingerId, Vector2 touchPosWorld, Vector2 deltaPixel) override;
  void OnTouchEnd(int fingerId, Vector2 touchPosWorld, bool click) override;
  void OnTouchCancel(int fingerId) override;
  void OnHoldUI(int fingerId, engine::Node* button, Vector2 posPixel, Vector2 deltaPixel) override;
  bool OnClickUI(Vector2 clickPosPixel) override;
  void ApplyZoom(float zoomDelta) override;
  bool IsHolding(int fingerId) const override;

  // --- holding ---
  void TryTakePart(int fingerId, Vector2 touchPosWorld);
  void LoadHoldingIcon(int fingerId, Vector2 touchPosWorld);
  bool AnyHeld() const;
  void Rotate90();
  void FlipX();
  void FlipY();
  void NextSkin();
  const SpriteRef* GetSkinIcon() const;
  void LoadPartDescription(const PartData& partData);
  // Throws away what the finger holds (the Delete key); a part taken from the design is gone with it.
  void DiscardHeld(int fingerId);

  // --- snapping and dropping ---
  Vector2 GetSnapPosition(Vector2 partPos, const PlacedPart& part) const;
  Vector2 GetMagnetSnapPos(Vector2 partPos, const PlacedPart& part, bool& hasSnap) const;
  Vector2 GetNonOverlapPos(Vector2 partPosRounded, Vector2 offset, const PlacedPart& part) const;
  bool TryCorrect(Vector2 original, Vector2 change, const PlacedPart& part) const;
  float GetSnapStrength(Vector2 partPos, const PlacedPart& part, Vector2 deltaPixel, int fingerId) const;
  bool IsInsideDiscardZone(Vector2 position) const;
  float ConnectedSurface(PlacedPart& partA, Vector2 position) const;
  // Mirrors a flip2stickX part when that joins more edge length; gives where the part goes.
  Vector2 FlipToStick(int fingerId, Vector2 partPos, Vector2 snapPos);
  // The point in the picker's plane at the same screen position as a point of the build plane.
  Vector2 ToPickerPlane(Vector2 position) const;
  void DrawSnapPoints();
  void DrawSnapPoint(Vector3 position, Vector3 size);
  std::vector<std::string> GetHoldingTypes() const;

  // --- camera ---
  void MoveCamera(Vector3 delta);
  // The picker plane's distance: pickMenuDistance, or further on a narrow screen so the panel
  // keeps to its share of the width.
  float PickDistance() const;
  static constexpr float kPickerWidthShare = 0.5f;
  // Pans as a finger moving by deltaPixel (previous - current) on empty space does.
  void PanByPixels(Vector2 deltaPixel);
  void PlacePicker();

  // --- the design ---
  void LoadSave(const Blueprint& buildSaveToLoad);
  Blueprint GetBlueprint() const;
  std::string GetBlueprintJson() const;
  void UpdateStats();
  std::string StatsText() const;
  // Δv of the design's stages that burn, and their thrust-to-weight ratios when there are several.
  std::string StageText() const;
  // Refused with a message while a finger holds a part (the held part would be lost or doubled).
  bool Undo();
  bool Clear();
  bool SaveBlueprint();
  // The scene's save menu takes the Save button when it is there, and the Load button opens its list.
  static inline std::function<void()> saveMenuSave, saveMenuLoad;
  // A picture of a stored design drawn off-screen; null (with a logged line) when the text is not a
  // blueprint or none of its parts is known.
  static std::shared_ptr<engine::Texture> CreatePreviewIcon(const std::string& jsonData);
  // The same picture as pixels (RGB, bottom row first).
  static std::optional<engine::Image> RenderPreview(const std::string& jsonData);

  // --- leaving ---
  struct LaunchCheck {
    const char* text;
    Vector2 windowSize;
  };
  // The warning of the first launch check the design fails, in order: control, thrust, parachute.
  static const LaunchCheck* FirstFailedLaunchCheck(bool hasControl, float twr, bool hasParachute);
  // The launch button: with a design to launch and no part in a finger, opens the prop panel
  // (whose start button runs TryLaunch), or runs TryLaunch at once when no panel is set.
  void Launch();
  void TryLaunch();
  // An empty design is not launched: the player hears why.
  bool RefuseEmptyLaunch() const;
  static inline void (*openLaunchPanel)() = nullptr;
  void GoForLaunch();
  void ExitBuildScene();
  void AskExit();
  void Exit();

  static void RegisterType(engine::Registry& registry);

 private:
  bool Blocked() const;
  bool RefuseWhileHolding() const;
  void EmptySlot(int fingerId);
  void ShowHoverDescription();
  void HandleKeys();
  void Turn(void (HoldingPart::*held)(float), void (Orientation::*picker)());

  // Whether the finger's part came out of the design, with the undo count right after taking it,
  // so a cancelled touch can put it back.
  std::array<bool, kFingers> takenFromGrid_{};
  std::array<size_t, kFingers> undoCountAtTake_{};
  int placedForWidth_ = 0, placedForHeight_ = 0;
  bool rightDragging_ = false;
  Vector2 lastMouse_;
};

}  // namespace apsis
