/*
 * Runs the rocket building scene: parts are carried from the picker or the grid by finger, and the
 * finished design is saved or launched. Each finger owns one slot in holdingParts, with its snap
 * strength and take bookkeeping in parallel arrays. A touch start fills the slot, touch moves draw
 * its icon, and a touch end or cancel normally empties it. Camera changes go through MoveCamera,
 * which also moves the picker along. Saving and launching read the grid alone, so they are refused
 * while a finger still holds a part.
 */
#include "buildscene/build.hpp"

#include <algorithm>
#include <cmath>

#include "buildscene/part_grid.hpp"
#include "buildscene/part_icon.hpp"
#include "buildscene/pick_part_grid.hpp"
#include "core/localization_manager.hpp"
#include "core/localization_text.hpp"
#include "core/menu_manager.hpp"
#include "core/ref.hpp"
#include "engine/engine.hpp"
#include "engine/input/input.hpp"
#include "engine/log.hpp"
#include "engine/node.hpp"
#include "engine/number_text.hpp"
#include "engine/registry.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/screen.hpp"
#include "engine/ui/ui_image.hpp"
#include "engine/ui/ui_rect.hpp"
#include "engine/ui/ui_text.hpp"
#include "parts/part_data.hpp"
#include "planets/asset_loader.hpp"

namespace apsis {

namespace {

constexpr const char* kPutDownFirst = "请先放下手中的部件";

// Not clamped: t = 0 gives a, t = 1 gives b. From (2, 3) to (4, 3) with t = 0.5 the result is (3,
// 3).
Vector2 Lerp(Vector2 a, Vector2 b, float t) { return a + (b - a) * t; }

// Rounds halves to even, the numbers written in their short form; a ratio that is not a number
// reads "NaN".
std::string Short(double v) {
  if (std::isnan(v)) return "NaN";
  if (std::isinf(v)) return v > 0 ? "Infinity" : "-Infinity";
  return engine::NumberText(v);
}

}  // namespace

// The loader is looked up on each call, not when the lookup is made, so parts loaded later are
// found too. An unknown name, or no loader at all, gives null.
PartLookup Build::LoadedParts() {
  return [](const std::string& name) -> const PartData* {
    if (!AssetLoader::main) return nullptr;
    auto it = AssetLoader::main->parts.find(name);
    return it == AssetLoader::main->parts.end() ? nullptr : it->second;
  };
}

// Can still be null when neither source has a camera, so callers test the result.
engine::Camera* Build::camera() const {
  if (Ref::main && Ref::main->Camera) return Ref::main->Camera.get();
  return engine::Camera::Main();
}

// --- scene hooks ---

void Build::Awake() { main = this; }

void Build::Start() {
  if (InputController* input = Ref::inputController.get()) input->SetReceiver(this);
  // Comes before PlacePicker below, which computes the picker's place from the camera.
  if (engine::Camera* cam = camera()) cam->node()->SetLocalPosition(camPosExtended);
  if (buildGrid) {
    buildGrid->onStatsChanged = [this] { UpdateStats(); };
    buildGrid->playClickSound = [](float v) {
      if (InputController* input = Ref::inputController.get()) input->PlayClickSound(v);
    };
  }
  if (PickPartGrid* picker = pickGrid.get()) {
    picker->playClickSound = [](float v) {
      if (InputController* input = Ref::inputController.get()) input->PlayClickSound(v);
    };
    picker->Initialize();
  }
  PlacePicker();
  if (Ref::loadLaunchedRocket) {
    // Cleared before the text is parsed, so the request is used up even when the record holds no
    // readable blueprint.
    Ref::loadLaunchedRocket = false;
    const std::string text = Ref::LoadJsonString(Saving::SaveKey::ToLaunch);
    if (auto bp = Blueprint::FromText(text, "ToLaunch")) LoadSave(*bp);
  }
  if (descriptionHolder) descriptionHolder->SetActive(false);
  // The exit goes back to the flight when a world waits there (Exit), and says so.
  if (exitButton && Ref::lastScene == Ref::SceneType::Game && Ref::worldHasMainVessel && Ref::worldHasMainVessel()) {
    if (auto* label = exitButton->node()->GetComponent<LocalizationText>()) label->key = "Build.Resume";
    else exitButton->text = Tr("恢复游戏");
  }
  // Fills the label at once; later updates come through onStatsChanged.
  UpdateStats();
}

bool Build::Blocked() const { return !InputController::InputEnabled() || MenuManager::EnabledMenuBack(); }

// The size check stands before the Blocked test, so the picker follows a resize even while a menu
// is open.
void Build::Update() {
  // The window can change size at any time: the picker keeps to the top left corner.
  if (engine::Screen::width() != placedForWidth_ || engine::Screen::height() != placedForHeight_) PlacePicker();
  if (Blocked()) return;
  // The axis is negated because a positive delta.z brings the camera nearer. Zoom in sets -1: with
  // a frame time of 0.02 a distance of 50 becomes 50 * 0.98 = 49.
  if (InputController* input = Ref::inputController.get())
    if (input->horizontalAxis != 0) MoveCamera({0, 0, -(input->horizontalAxis * engine().deltaTime())});

  // The description shows while a held part is over the picker (or, on a desktop, while the mouse
  // rests on a picker icon).
  const HoldingPart* first = nullptr;
  // With several parts held, the lowest finger index decides whether the description shows.
  for (const HoldingPart& h : holdingParts)
    if (!HoldingPart::isNull(&h)) {
      first = &h;
      break;
    }
  if (first && first->partIcon) {
    const Vector3 icon = first->partIcon->worldPosition();
    // The part's centre of rotation, turned by its orientation, is tested rather than the icon's
    // origin. OnTouchEnd tests the same point for the discard zone.
    const Vector2 pivot = Vector2{icon.x, icon.y} + first->part->partData->centerOfRotation * first->part->orientation;
    const bool over = pickGrid && pickGrid->IsInsideDropArea(ToPickerPlane(pivot));
    if (descriptionHolder && descriptionHolder->activeSelf() != over) descriptionHolder->SetActive(over);
  } else {
    ShowHoverDescription();
  }

  if (engine::Input::Main().GetKeyDown('u'))
    if (engine::Node* arrows = arrowGroup.get()) arrows->SetActive(!arrows->activeSelf());
}

void Build::ShowHoverDescription() {
  const PartData* hovered = nullptr;
  // Skipped while a finger is down, when the mouse position says nothing about hovering.
  if (pickGrid && engine::Input::Main().touchCount() == 0) {
    const Vector2 mouse = engine::Input::Main().mousePosition();
    if (engine::Camera* cam = camera()) {
      // Projected at the picker's distance, not the design's: the two planes lie at different
      // depths, so the same pixel means different world points.
      const Vector3 w = cam->ScreenToWorldPoint({mouse.x, mouse.y, PickDistance()});
      hovered = pickGrid->PartAt({w.x, w.y});
    }
  }
  if (hovered) LoadPartDescription(*hovered);
  if (descriptionHolder && descriptionHolder->activeSelf() != (hovered != nullptr))
    descriptionHolder->SetActive(hovered != nullptr);
}

// Snap points are still drawn under an open menu; the building keys are not read then.
void Build::LateUpdate() {
  if (!InputController::InputEnabled()) return;
  DrawSnapPoints();
  if (!MenuManager::EnabledMenuBack()) {
    HandleKeys();
  } else if (MenuManager* menu = MenuManager::main.get(); menu && menu->warningOpen()) {
    // A question on the desktop: Enter answers yes, Esc no (unless the press closed a panel).
    engine::Input& in = engine::Input::Main();
    if (in.UseKeyDown(engine::keys::kReturn)) menu->ConfirmWarning();
    if (in.UseKeyDown(engine::keys::kEscape)) menu->CancelWarning();
  }
}

void Build::HandleKeys() {
  engine::Input& in = engine::Input::Main();
  const bool ctrl = in.GetKey(engine::keys::kLeftCtrl);
  const bool shift = in.GetKey(engine::keys::kLeftShift);
  if (in.GetKeyDown('r')) Rotate90();
  if (in.GetKeyDown('f')) shift ? FlipY() : FlipX();
  if (in.GetKeyDown('t')) NextSkin();
  if (ctrl && in.GetKeyDown('z')) Undo();
  // Drops the parts of all fingers at once, not just the first.
  if (in.GetKeyDown(engine::keys::kDelete) || in.GetKeyDown(engine::keys::kBackspace))
    for (int f = 0; f < kFingers; ++f) DiscardHeld(f);
  if (in.UseKeyDown(engine::keys::kEscape)) ExitBuildScene();
  // The launch key does what the launch button does: the prop panel first.
  if (in.UseKeyDown(engine::keys::kReturn)) Launch();
  // Key 1 selects category 0 and key 9 category 8; with Ctrl held the digits do nothing here.
  for (int k = 1; k <= 9; ++k)
    if (!ctrl && in.GetKeyDown('0' + k) && pickGrid) pickGrid->SelectCategory(k - 1);
  // The arrow keys pan (WASD are the flight scene's); a step is a share of the camera's distance
  // so the pan feels the same at every zoom.
  const float h = (in.GetKey(engine::keys::kRight) ? 1.f : 0.f) - (in.GetKey(engine::keys::kLeft) ? 1.f : 0.f);
  const float v = (in.GetKey(engine::keys::kUp) ? 1.f : 0.f) - (in.GetKey(engine::keys::kDown) ? 1.f : 0.f);
  if (h != 0 || v != 0) {
    // The camera sits at negative z, so -z is its distance. At 50 a step is 0.03 * 50 * 0.5 = 0.75
    // units.
    const float distance = camera() ? -camera()->node()->worldPosition().z : 50.f;
    MoveCamera({h * 0.03f * distance * 0.5f, v * 0.03f * distance * 0.5f, 0});
  }
  // A right-button drag pans like a finger on empty space.
  const Vector2 mouse = in.mousePosition();
  // rightDragging_ still holds the previous call's state, so the first call of a press only
  // records the mouse and the view does not jump. Taking old minus new moves the camera against
  // the drag, and the design follows the pointer.
  if (in.GetMouseButton(1) && rightDragging_) PanByPixels(lastMouse_ - mouse);
  rightDragging_ = in.GetMouseButton(1);
  lastMouse_ = mouse;
}

// Turns a pixel offset into world units by projecting the screen centre plus the offset onto the
// plane z = 0 and subtracting the camera's position. The same drag therefore moves further when
// the camera is further away.
void Build::PanByPixels(Vector2 deltaPixel) {
  engine::Camera* cam = camera();
  if (!cam || (deltaPixel.x == 0 && deltaPixel.y == 0)) return;
  const Vector3 c = cam->node()->worldPosition();
  const Vector3 w = cam->ScreenToWorldPoint(
      {deltaPixel.x + engine::Screen::width() / 2, deltaPixel.y + engine::Screen::height() / 2, -c.z});
  MoveCamera({w.x - c.x, w.y - c.y, 0});
}

void Build::OnDestroy() {
  // Another receiver may have registered by now; it must not be removed, so the receiver is
  // cleared only if it is still this object. The same holds for main below.
  if (InputController* input = Ref::inputController.get(); input && input->receiver() == this)
    input->SetReceiver(nullptr);
  if (main.get() == this) main.reset();
}

// --- gestures ---

void Build::OnTouchStart(int fingerId, Vector2 touchPosWorld) {
  // The range test guards the arrays, which have kFingers entries and are indexed by the finger id
  // directly.
  if (Blocked() || fingerId < 0 || fingerId >= kFingers) return;
  // The picker's buttons are tried before parts. A hit marks the finger as being on the UI and
  // takes no part.
  if (pickGrid)
    if (engine::Node* button = pickGrid->PointCastButtons(ToPickerPlane(touchPosWorld))) {
      if (InputController* input = Ref::inputController.get()) input->MarkOnUI(fingerId, button);
      return;
    }
  TryTakePart(fingerId, touchPosWorld);
}

void Build::OnTouchStay(int fingerId, Vector2 touchPosWorld, Vector2 deltaPixel) {
  if (Blocked() || fingerId < 0 || fingerId >= kFingers) return;
  HoldingPart& h = holdingParts[fingerId];
  if (!HoldingPart::isNull(&h)) {
    // holdingOffset is the gap between the finger and the part's origin, so the part keeps its
    // place relative to the finger.
    const Vector2 p = touchPosWorld + h.holdingOffset;
    const Vector2 snap = GetSnapPosition(p, *h.part);
    // Kept per finger because OnTouchEnd and Turn use the last strength again.
    snapStrength[fingerId] = GetSnapStrength(p, *h.part, deltaPixel, fingerId);
    if (engine::Node* icon = h.partIcon.get()) {
      // Strength 0 draws the part at the finger, 1 at the snap position, values between on the
      // line joining them.
      const Vector2 at = Lerp(p, snap, snapStrength[fingerId]);
      icon->SetWorldPosition({at.x, at.y, icon->worldPosition().z});
    }
    return;
  }
  // A finger that holds nothing pans the view.
  PanByPixels(deltaPixel);
}

void Build::OnTouchEnd(int fingerId, Vector2 touchPosWorld, bool) {
  if (fingerId < 0 || fingerId >= kFingers) return;
  // With input switched off the touch counts as cancelled, so a part from the grid goes back
  // instead of being placed.
  if (!InputController::InputEnabled()) {
    OnTouchCancel(fingerId);
    return;
  }
  HoldingPart& h = holdingParts[fingerId];
  // Under an open menu the slot stays filled. The next touch of this finger picks the part up
  // again, see TryTakePart.
  if (MenuManager::EnabledMenuBack() || HoldingPart::isNull(&h)) return;
  const Vector2 p = touchPosWorld + h.holdingOffset;
  const Vector2 snap = GetSnapPosition(p, *h.part);
  // Tested where the icon is drawn, so a part shown over the picker is never placed by a magnet.
  const Vector2 test = Lerp(p, snap, snapStrength[fingerId]) + h.part->partData->centerOfRotation * h.part->orientation;
  if (!IsInsideDiscardZone(test) && buildGrid) {
    // Called before the orientation is copied below, so a change it makes to the held part reaches
    // the placed one.
    const Vector2 at = FlipToStick(fingerId, p, snap);
    HoldingPart& held = holdingParts[fingerId];
    auto placed = std::make_shared<PlacedPart>(at, held.part->orientation.DeepCopy(), held.part->skinId,
                                               held.part->partData, std::vector<std::string>{});
    buildGrid->PlacePart(std::move(placed), true);
  }
  // Runs for placed and discarded parts alike. A part let go in the discard zone is simply not put
  // on the grid, even when it came from there.
  EmptySlot(fingerId);
}

void Build::OnTouchCancel(int fingerId) {
  if (fingerId < 0 || fingerId >= kFingers) return;
  HoldingPart& h = holdingParts[fingerId];
  // A part from the picker has no place to return to and is dropped.
  if (!HoldingPart::isNull(&h) && takenFromGrid_[fingerId] && buildGrid) {
    // Back where it was taken from, and the take's undo step goes with it.
    auto back = std::make_shared<PlacedPart>(h.part->position, h.part->orientation.DeepCopy(), h.part->skinId,
                                             h.part->partData, std::vector<std::string>{});
    // The take's step is the last one only if the count has not changed since. If another finger's
    // action added a step in between, nothing is popped, as that would remove the wrong step.
    if (buildGrid->undoSteps.size() == undoCountAtTake_[fingerId] && !buildGrid->undoSteps.empty())
      buildGrid->undoSteps.pop_back();
    buildGrid->AddPart(std::move(back), true);
  }
  EmptySlot(fingerId);
}

// Only sets the axis; the zoom itself happens in Update.
void Build::OnHoldUI(int, engine::Node* button, Vector2, Vector2) {
  InputController* input = Ref::inputController.get();
  if (!input || !button) return;
  if (button == zoomInButton.get()) input->horizontalAxis = -1;
  if (button == zoomOutButton.get()) input->horizontalAxis = 1;
}

// Returns true when the click hit a picker button. The button's index in the list is its category
// number.
bool Build::OnClickUI(Vector2 clickPosPixel) {
  engine::Camera* cam = camera();
  if (!pickGrid || !cam) return false;
  const Vector3 w = cam->ScreenToWorldPoint({clickPosPixel.x, clickPosPixel.y, PickDistance()});
  engine::Node* button = pickGrid->PointCastButtons({w.x, w.y});
  if (!button) return false;
  for (size_t i = 0; i < pickGrid->buttons.size(); ++i)
    if (pickGrid->buttons[i].get() == button) pickGrid->SelectCategory(static_cast<int>(i));
  if (InputController* input = Ref::inputController.get(); input && button->childCount() > 1)
    input->ClickGlow(button->child(1));
  return true;
}

// A zoomDelta of 1 changes nothing. With 0.9, delta.z is 0.12 and MoveCamera multiplies the
// distance by 0.88: 50 becomes 44.
void Build::ApplyZoom(float zoomDelta) { MoveCamera({0, 0, (1 - zoomDelta) * 1.2f}); }

// Stricter than AnyHeld: a part whose icon could not be loaded is held but does not count here.
bool Build::IsHolding(int fingerId) const {
  return fingerId >= 0 && fingerId < kFingers && !HoldingPart::isNull(&holdingParts[fingerId]) &&
         holdingParts[fingerId].partIcon;
}

// --- holding ---

void Build::TryTakePart(int fingerId, Vector2 touchPosWorld) {
  engine::LogInfo("Try Take Part");
  HoldingPart& slot = holdingParts[fingerId];
  // The slot can still be filled when OnTouchEnd returned early under a menu. The part is kept and
  // only its icon is rebuilt at the new touch; nothing new is taken.
  if (!HoldingPart::isNull(&slot)) {
    if (engine::Node* icon = slot.partIcon.get()) icon->engine().DestroyImmediate(icon);
    slot.partIcon.reset();
  } else {
    takenFromGrid_[fingerId] = false;
    if (pickGrid)
      if (auto taken = pickGrid->TryTakePart(ToPickerPlane(touchPosWorld))) slot = std::move(*taken);
    // The grid is asked only when the picker gave nothing, so a part behind the panel is not taken
    // through it.
    if (HoldingPart::isNull(&slot) && buildGrid)
      if (auto taken = buildGrid->TryTakePart(touchPosWorld, true)) {
        slot = std::move(*taken);
        takenFromGrid_[fingerId] = true;
        // Read after the take, so the count includes the undo step of the take itself.
        // OnTouchCancel compares against it.
        undoCountAtTake_[fingerId] = buildGrid->undoSteps.size();
      }
  }
  if (!HoldingPart::isNull(&slot)) {
    // Otherwise the new part would start with the pull left over from the finger's previous one.
    snapStrength[fingerId] = 0;
    LoadHoldingIcon(fingerId, touchPosWorld);
  }
}

// Expects a filled slot. The icon may be null, in which case the part is still held but nothing is
// drawn.
void Build::LoadHoldingIcon(int fingerId, Vector2 touchPosWorld) {
  HoldingPart& h = holdingParts[fingerId];
  const PartData& def = *h.part->partData;
  LoadPartDescription(def);
  const Vector2 at = touchPosWorld + h.holdingOffset;
  engine::Node* icon = PartGrid::LoadIcon(def, h.part->orientation, h.part->skinId, {at.x, at.y, 0}, {1, 1, 1},
                                          nullptr, HoldingPart::kSortingOffset, Color{}, false);
  h.partIcon = icon;
  if (icon)
    Utility::ApplySwitchesToIcon(icon, def, Utility::GetKeys(def, Utility::Location::held, h.part->orientation, {}, {}));
}

bool Build::AnyHeld() const {
  return std::any_of(holdingParts.begin(), holdingParts.end(), [](const HoldingPart& h) { return !HoldingPart::isNull(&h); });
}

// The icon is destroyed before the slot is reset, since the slot holds the handle to it. Clearing
// takenFromGrid_ keeps a later cancel from treating the next part as one from the grid.
void Build::EmptySlot(int fingerId) {
  HoldingPart& h = holdingParts[fingerId];
  if (engine::Node* icon = h.partIcon.get()) icon->engine().DestroyImmediate(icon);
  h = HoldingPart();
  takenFromGrid_[fingerId] = false;
}

// Unlike OnTouchCancel, this neither returns a grid part to its place nor removes the undo step of
// the take. An empty slot or an id out of range is ignored.
void Build::DiscardHeld(int fingerId) {
  if (fingerId >= 0 && fingerId < kFingers && !HoldingPart::isNull(&holdingParts[fingerId])) {
    EmptySlot(fingerId);
  }
}

void Build::Rotate90() { Turn(&HoldingPart::Rotate90, &Orientation::Rotate90); }
void Build::FlipX() { Turn(&HoldingPart::FlipX, &Orientation::FlipX); }
void Build::FlipY() { Turn(&HoldingPart::FlipY, &Orientation::FlipY); }

// Takes the same turn in two forms: one for held parts, which also gets the finger's snap
// strength, and one for the picker's orientation. Held parts have priority; the picker's icons
// must be reloaded to show its new orientation.
void Build::Turn(void (HoldingPart::*held)(float), void (Orientation::*picker)()) {
  bool any = false;
  for (int f = 0; f < kFingers; ++f)
    if (!HoldingPart::isNull(&holdingParts[f])) {
      (holdingParts[f].*held)(snapStrength[f]);
      any = true;
    }
  // With nothing held the picker turns, so the next part taken comes out turned.
  if (!any && pickGrid) {
    (pickGrid->orientation.*picker)();
    pickGrid->LoadIcons();
  }
}

void Build::NextSkin() {
  for (HoldingPart& h : holdingParts) h.NextSkin();
  engine::UIImage* image = skinIcon.get();
  if (!image) return;
  const SpriteRef* icon = GetSkinIcon();
  // The icon is hidden when no held part has a skin to show, including when nothing is held.
  image->node()->SetActive(icon != nullptr);
  if (!icon) return;
  image->SetTexture(icon->texture);
  image->rect = {icon->x, icon->y, icon->w, icon->h};
}

// The first held part that has skins decides. Parts without skins are passed over, but an invalid
// skin id or an empty skin entry ends the search with null instead of trying the next finger.
const SpriteRef* Build::GetSkinIcon() const {
  for (const HoldingPart& h : holdingParts) {
    if (HoldingPart::isNull(&h)) continue;
    const auto& skins = h.part->partData->skins.skins;
    if (skins.empty()) continue;
    const int id = h.part->skinId;
    if (id < 0 || static_cast<size_t>(id) >= skins.size() || !skins[id]) return nullptr;
    return &skins[id]->icon;
  }
  return nullptr;
}

void Build::LoadPartDescription(const PartData& partData) {
  if (partName) partName->text = Tr(partData.displayName);
  const std::string raw = partData.GetDescriptionRaw();
  if (partDescription) partDescription->text = Utility::SplitLines(Tr(raw));
  // The height follows the line count of the untranslated text: a count of 3 gives 3 * 32 + 55 =
  // 151.
  if (descriptionBackground)
    descriptionBackground->sizeDelta = {445, static_cast<float>(Utility::GetLinesCount(raw)) * 32 + 55};
}

// --- camera ---

void Build::MoveCamera(Vector3 delta) {
  // The x and y of delta are world units, while z is a share of the current distance.
  engine::Camera* cam = camera();
  if (!cam) return;
  const Vector3 p = cam->node()->worldPosition();
  const Vector2 g = buildGrid ? buildGrid->gridSize.Value() : Vector2{};
  // Never nearer than the picker's plane, so the design stays behind the panel.
  const float nearest = std::min(std::max(minZoom, PickDistance() + 1), maxZoom());
  // A delta.z of 0.1 at distance 50 gives 45, before the limits. The near limit is itself capped
  // at maxZoom(), because clamp needs its lower bound not to exceed the upper one.
  const float distance = std::clamp(-(1 - delta.z) * p.z, nearest, maxZoom());
  // The camera's centre stays within the grid's rectangle, from 0 to its size; without a grid it
  // is held at x = 0, y = 0.
  cam->node()->SetWorldPosition({std::clamp(p.x + delta.x, 0.f, g.x), std::clamp(p.y + delta.y, 0.f, g.y), -distance});
  // The picker lives in world space, so each camera move has to carry it along.
  PlacePicker();
}

// Distance from the camera at which the picker's plane lies: pickMenuDistance, or more on a narrow
// screen.
float Build::PickDistance() const {
  engine::Camera* cam = camera();
  if (!cam || !pickGrid) return pickMenuDistance;
  // The panel (cells, category buttons, border) takes at most kPickerWidthShare of a narrow
  // screen's width: further away it looks smaller.
  const Vector2 g = pickGrid->gridSize.Value();
  const float width = g.x + 2 + pickGrid->borderSize.x + pickMenuPosition.x - 2;
  const float aspect = static_cast<float>(std::max(engine::Screen::width(), 1)) / std::max(engine::Screen::height(), 1);
  // World width visible per unit of distance. With a field of view of 90 degrees and an aspect of
  // 0.5 it is 2 * 1 * 0.5 = 1; a panel 6 wide limited to a share of 0.6 would then need a distance
  // of at least 10.
  const float perUnit = 2 * std::tan(cam->fieldOfView * 0.5f * 3.14159265f / 180) * aspect;
  return std::max(pickMenuDistance, width / (kPickerWidthShare * perUnit));
}

void Build::PlacePicker() {
  engine::Camera* cam = camera();
  // Returns before the size is recorded, so a resize not yet applied is tried again by Update.
  if (!cam || !pickGrid) return;
  placedForWidth_ = engine::Screen::width();
  placedForHeight_ = engine::Screen::height();
  // Screen y grows upwards, so y = height is the top edge. pickMenuPosition is an offset from that
  // corner in world units.
  const Vector3 corner = cam->ScreenToWorldPoint({0, static_cast<float>(engine::Screen::height()), PickDistance()});
  pickGrid->node()->SetWorldPosition({corner.x + pickMenuPosition.x, corner.y + pickMenuPosition.y, corner.z});
}

// --- the design ---

void Build::LoadSave(const Blueprint& buildSaveToLoad) {
  if (!buildGrid) return;
  PartGrid::PartList parts;
  for (PlacedPart& p : PlacedPartSave::FromSave(buildSaveToLoad.parts, LoadedParts()))
    parts.push_back(std::make_shared<PlacedPart>(std::move(p)));
  buildGrid->LoadBuild(std::move(parts), {});
  if (engine::Camera* cam = camera()) cam->node()->SetWorldPosition(buildSaveToLoad.cameraPosition);
  // A move by nothing still applies the zoom and grid limits to the saved camera position and puts
  // the picker back in its corner.
  MoveCamera({0, 0, 0});
}

// Contains the parts on the grid, not those in a finger. Without a grid the list is empty, and
// without a camera the position is zero.
Build::Blueprint Build::GetBlueprint() const {
  const Vector3 cam = camera() ? camera()->node()->worldPosition() : Vector3{};
  static const PartGrid::PartList kNone;
  return Blueprint(cam, buildGrid ? buildGrid->parts : kNone, 0);
}

std::string Build::GetBlueprintJson() const { return GetBlueprint().ToText(false); }

// Thrust 196 and mass 10 give 196 / 9.8 / 10 = 2. An empty design divides 0 by 0, which Short
// writes as "NaN". The mass is shown doubled with one decimal: 1.23 becomes 2.46 and reads 2.5.
std::string Build::StatsText() const {
  const double t = buildGrid ? buildGrid->GetThrust() : 0, m = buildGrid ? buildGrid->GetMass() : 0;
  const double twr = std::nearbyint(t / 9.8 / m * 100) / 100;
  const double mass = std::nearbyint(2 * m * 10) / 10;
  return "推重比: " + Short(twr) + "   " + "质量: " + Short(mass) + "吨" + StageText();
}

std::string Build::StageText() const {
  if (!buildGrid) return {};
  std::vector<PartGrid::StageStats> burning;
  // Stages without thrust are left out, so the figures count burning stages only and may be fewer
  // than the stages of the design.
  for (const auto& stage : buildGrid->GetStages())
    if (stage.thrust > 0) burning.push_back(stage);
  if (burning.empty()) return {};
  std::string dv, twr;
  for (std::size_t i = 0; i < burning.size(); ++i) {
    dv += (i ? " / " : "") + Short(std::nearbyint(burning[i].deltaV));
    twr += (i ? " / " : "") + Short(std::nearbyint(burning[i].twr * 100) / 100);
  }
  // With a single burning stage its ratio is left out, and the text stays on the line of the
  // rocket's own figures.
  if (burning.size() == 1) return "   Δv: " + dv + " m/s";
  // A line of its own: beside the whole rocket's figures it runs off a portrait screen.
  return std::string("\n") + "各级" + " Δv: " + dv + " m/s   " + "推重比: " + twr;
}

// Also carries the grid's undo alpha to the undo icon, so it has to run after changes to the undo
// steps as well.
void Build::UpdateStats() {
  if (stats) stats->text = Tr(StatsText());
  if (undoIcon && buildGrid)
    if (auto* image = undoIcon->GetComponent<engine::UIImage>()) image->color.a = buildGrid->undoIconAlpha;
}

// Returns true when the action must stop, and has then already told the player why.
bool Build::RefuseWhileHolding() const {
  if (!AnyHeld()) return false;
  MenuManager::ShowMsg(kPutDownFirst);
  return true;
}

bool Build::Undo() {
  if (!buildGrid || RefuseWhileHolding()) return false;
  buildGrid->Undo();
  UpdateStats();
  return true;
}

bool Build::Clear() {
  if (!buildGrid || RefuseWhileHolding()) return false;
  buildGrid->ClearBuildSpace();
  return true;
}

bool Build::SaveBlueprint() {
  if (!buildGrid || RefuseWhileHolding()) return false;
  if (buildGrid->parts.empty()) {
    MenuManager::ShowMsg("没有可保存的部件");
    return false;
  }
  // An empty result means the save failed. Otherwise the message shows the name that was returned,
  // not the one passed in.
  const auto name = Blueprint::CreateBlueprint(Blueprint::kUnnamed, GetBlueprint());
  MenuManager::ShowMsg(name ? "已保存: " + *name : "保存失败");
  return name.has_value();
}

// --- leaving ---

void Build::Launch() {
  // Without a panel hook the launch goes straight to its checks. With one, an empty design or a
  // held part is refused before the panel opens.
  if (!openLaunchPanel) return TryLaunch();
  if (RefuseEmptyLaunch() || RefuseWhileHolding()) return;
  openLaunchPanel();
}

// A missing grid counts as empty, which is why TryLaunch can use buildGrid without a test after
// this call.
bool Build::RefuseEmptyLaunch() const {
  if (buildGrid && !buildGrid->parts.empty()) return false;
  MenuManager::ShowMsg("没有可发射的部件");
  return true;
}

// Reports one failure at a time in a fixed order: control, thrust, parachute. A rocket without
// control and without a parachute gets the first message. A ratio of exactly 1 passes.
const Build::LaunchCheck* Build::FirstFailedLaunchCheck(bool hasControl, float twr, bool hasParachute) {
  static const LaunchCheck checks[] = {
      {"您的火箭没有太空舱，将无法控制", {1200, 175}},
      {"你们的发动机功率不够，无法将火箭升空//要么使用功率更大的发动机，要么减小火箭的质量", {1220, 395}},
      {"你的火箭没有降落伞", {1050, 95}},
  };
  if (!hasControl) return &checks[0];
  if (twr < 1) return &checks[1];  // a ratio that is not a number fails no comparison and passes
  if (!hasParachute) return &checks[2];
  return nullptr;
}

void Build::TryLaunch() {
  if (RefuseEmptyLaunch()) return;
  // A part in a finger is not part of the design; launching now would leave it behind unseen.
  if (RefuseWhileHolding()) return;
  const LaunchCheck* failed =
      FirstFailedLaunchCheck(buildGrid->HasControlAuthority(), buildGrid->GetTWR(), buildGrid->HasParachute());
  if (!failed) {
    GoForLaunch();
    return;
  }
  // The answer comes later, when this object may be gone; the handle then gives null and nothing
  // happens.
  engine::Handle<Build> self(this);
  // Translated whole, before its "//" become line breaks: split first it no longer matches its line.
  MenuManager::ShowWarning(Utility::SplitLines(Tr(failed->text)), failed->windowSize, "确定发射", [self] {
    if (Build* b = self.get()) b->GoForLaunch();
  }, "取消发射", nullptr, 275);
}

void Build::GoForLaunch() {
  // Tested again because the design or the fingers can have changed between the warning and its
  // answer.
  if (!buildGrid || buildGrid->parts.empty() || AnyHeld()) return;
  // Written before the scene change. Start reads the same record back when loadLaunchedRocket is
  // set.
  Ref::SaveJsonString(GetBlueprintJson(), Saving::SaveKey::ToLaunch);
  engine::LogInfo("Launching {} parts", buildGrid->parts.size());
  Ref::LoadScene(Ref::SceneType::Game);
}

void Build::ExitBuildScene() {
  const float scale = engine().timeScale();
  engine::Handle<Build> self(this);
  // The delay of 0.1 shrinks with a faster time scale: a scale of 2 gives 0.05. A scale of 0 would
  // divide by zero, so the plain 0.1 is used, and the real clock lets it elapse even then.
  engine().Invoke(this, "AskExit", scale > 0 ? 0.1 / scale : 0.1, [self] {
    if (Build* b = self.get()) b->AskExit();
  }, 0, engine::Clock::Real);
}

void Build::AskExit() {
  // An empty design has nothing to lose, so no question is asked.
  if (!buildGrid || buildGrid->parts.empty()) {
    Exit();
    return;
  }
  engine::Handle<Build> self(this);
  MenuManager::ShowWarning(Utility::SplitLines("您确定要退出吗？/所有未保存的构建进度将丢失"), {1200, 265}, "退出", [self] {
    if (Build* b = self.get()) b->Exit();
  }, "取消", nullptr, 160);
}

void Build::Exit() {
  // Back to the flight only when a world with a vessel waits there; the flight then resumes it
  // instead of launching.
  if (Ref::lastScene == Ref::SceneType::Game && Ref::worldHasMainVessel && Ref::worldHasMainVessel()) {
    Ref::LoadScene(Ref::SceneType::Game);
    Ref::lastScene = Ref::SceneType::MainMenu;
    return;
  }
  Ref::LoadScene(Ref::SceneType::MainMenu);
}

// The strings are the names the registry knows, separate from the C++ names: renaming a member
// leaves them as they are, while changing a string changes what has to be looked up.
void Build::RegisterType(engine::Registry& registry) {
  registry.Register<Build>("Build")
      .Field("pickGrid", &Build::pickGrid)
      .Field("buildGrid", &Build::buildGrid)
      .Field("smoothIncrease", &Build::smoothIncrease)
      .Field("smoothDecay", &Build::smoothDecay)
      .Field("pickMenuDistance", &Build::pickMenuDistance)
      .Field("pickMenuPosition", &Build::pickMenuPosition)
      .Field("minZoom", &Build::minZoom)
      .Field("maxZoomFull", &Build::maxZoomFull)
      .Field("exitButton", &Build::exitButton)
      .Field("partName", &Build::partName)
      .Field("partDescription", &Build::partDescription)
      .Field("descriptionBackground", &Build::descriptionBackground)
      .Field("descriptionHolder", &Build::descriptionHolder)
      .Field("arrowGroup", &Build::arrowGroup)
      .Field("zoomInButton", &Build::zoomInButton)
      .Field("zoomOutButton", &Build::zoomOutButton)
      .Field("skinIcon", &Build::skinIcon)
      .Field("stats", &Build::stats)
      .Field("undoIcon", &Build::undoIcon)
      .Field("camPosExtended", &Build::camPosExtended)
      .Field("snapIconTemplate", &Build::snapIconTemplate)
      .Field("iconScale", &Build::iconScale)
      .Field("snapDistance", &Build::snapDistance)
      .Op("Launch", &Build::Launch)
      .Op("ExitBuildScene", &Build::ExitBuildScene)
      .Op("Undo", engine::ArgKind::None, [](Build& b, const engine::OpArg&) { b.Undo(); })
      .Op("Clear", engine::ArgKind::None, [](Build& b, const engine::OpArg&) { b.Clear(); })
      .Op("Save", engine::ArgKind::None,
          [](Build& b, const engine::OpArg&) {
            // Tested here because the saveMenuSave hook bypasses SaveBlueprint and the test inside
            // it.
            if (b.RefuseWhileHolding()) return;
            if (saveMenuSave) saveMenuSave();
            else b.SaveBlueprint();
          })
      .Op("Load", engine::ArgKind::None,
          [](Build& b, const engine::OpArg&) {
            // Loading has no fallback: without a saveMenuLoad hook the operation does nothing.
            if (b.RefuseWhileHolding()) return;
            if (saveMenuLoad) saveMenuLoad();
          })
      .Op("Rotate90", &Build::Rotate90)
      .Op("FlipX", &Build::FlipX)
      .Op("FlipY", &Build::FlipY)
      .Op("NextSkin", &Build::NextSkin);
}

}  // namespace apsis
