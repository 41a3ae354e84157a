/*
 * Shows the parts of one selected category as a grid of icons, with a button per category, and
 * turns a pointer position into a new held part. Initialize fills the categories before the
 * buttons and icons are built from them. The selected index decides both what is drawn and what
 * can be picked, so a change of selection redraws the icons. Drawing and picking number the cells
 * the same way, column by column from the top left, and have to stay in step.
 */
#include "buildscene/pick_part_grid.hpp"

#include <algorithm>
#include <cmath>

#include "buildscene/part_grid.hpp"
#include "buildscene/part_icon.hpp"
#include "core/localization_manager.hpp"
#include "engine/engine.hpp"
#include "engine/log.hpp"
#include "engine/node.hpp"
#include "engine/render/sprite_renderer.hpp"
#include "engine/render/text_renderer.hpp"
#include "engine/templates.hpp"
#include "planets/asset_loader.hpp"

namespace apsis {

// The node marks the grid's top left corner: cells run right along +x and down along -y.
Vector2 PickPartGrid::position() const {
  if (!node()) return {};
  const Vector3 w = node()->worldPosition();
  return {w.x, w.y};
}

void PickPartGrid::Initialize() {
  // Categories that are already filled are kept, so a repeated call rebuilds the visuals without
  // adding them twice. Names without a part definition are dropped, and later parts move up to
  // close the gap.
  if (categories.empty()) {
    for (const auto& list : pickList) {
      if (!list) continue;
      Category c{list->categoryName, {}};
      for (const auto& name : list->parts)
        if (const PartData* p = CasterUtility::PartData(name)) c.parts.push_back(p);
      categories.push_back(std::move(c));
    }
  }
  SetBackground();
  CreateCategorys();
  LoadIcons();
}

void PickPartGrid::SetBackground() {
  engine::SpriteRenderer* bg = background.get();
  if (!bg) return;
  const Vector2 g = gridSize.Value();
  bg->size = g + borderSize;
  bg->node()->SetLocalPosition({g.x / 2, -g.y / 2, bg->node()->localPosition().z});
}

void PickPartGrid::CreateCategorys() {
  engine::LogInfo("Pick Part Grid: CreateCategorys");
  for (auto& b : buttons)
    if (b) b->engine().DestroyImmediate(b.get());
  buttons.clear();
  const engine::Template* tmpl = categoryTemplate.empty() ? nullptr : engine::Template::Load(categoryTemplate);
  engine::Node* holder = categoryHolder ? categoryHolder.get() : node();
  if (!tmpl || !holder) {
    if (!categories.empty()) engine::LogError("Pick Part Grid: no category button template \"{}\"", categoryTemplate);
    return;
  }
  // One button per category in the same order, so a button's index is also its category's index.
  // They stack downwards: the third sits at -2 * kCategorySpacing.
  for (size_t i = 0; i < categories.size(); ++i) {
    engine::Node* button = tmpl->Instantiate(holder);
    button->SetLocalPosition({0, -kCategorySpacing * static_cast<float>(i), 0});
    for (auto* text : button->GetComponentsInChildren<engine::TextRenderer>(true))
      text->text = Tr(categories[i].categoryName);
    buttons.emplace_back(button);
  }
}

void PickPartGrid::SelectCategory(int index) {
  // An index out of range leaves the current selection and its icons as they are.
  if (index < 0 || static_cast<size_t>(index) >= categories.size()) return;
  engine::LogInfo("CreateCategorys {}", categories[index].categoryName);
  selectedListId = index;
  LoadIcons();
}

const PickPartGrid::Category* PickPartGrid::Selected() const {
  if (selectedListId < 0 || static_cast<size_t>(selectedListId) >= categories.size()) return nullptr;
  return &categories[selectedListId];
}

bool PickPartGrid::Unlocked(const PartData& part) const { return !isPartUnlocked || isPartUnlocked(part.name); }

void PickPartGrid::LoadIcons() {
  engine::LogInfo("Pick Part Grid: Load Icons {}", selectedListId);
  // The old icons go before the checks below, so a missing selection or an empty grid size leaves
  // the grid blank.
  DeleteIcons();
  const int columns = static_cast<int>(gridSize.Value().x), rows = static_cast<int>(gridSize.Value().y);
  const Category* list = Selected();
  if (columns <= 0 || rows <= 0 || !list || !node()) return;
  for (int c = 0; c < columns; ++c) {
    for (int r = 0; r < rows; ++r) {
      // With 4 rows, column 1, row 2 holds part 6. Parts beyond columns * rows get no icon.
      const size_t index = static_cast<size_t>(c * rows + r);
      if (index >= list->parts.size()) continue;
      const PartData& part = *list->parts[index];
      const float s = part.pickGridScale;
      // Puts the part's centre of rotation, not its origin, in the middle of the cell. For column
      // 1, row 2, an unturned centre of (0, 1) and scale 0.5, that is (1.5, -2.5) - (0, 0.5) =
      // (1.5, -3).
      const Vector2 local = Vector2{c + 0.5f, -r - 0.5f} - (part.centerOfRotation * orientation) * s;
      engine::Node* icon = PartGrid::LoadIcon(part, orientation, 0, {local.x, local.y, 0}, {1, 1, 1}, node(),
                                              kIconSortingOffset, Color{}, false);
      if (!icon) continue;
      Utility::ApplySwitchesToIcon(icon, part, Utility::GetKeys(part, Utility::Location::pick, orientation, {}, {}));
      // The grid scale has to come after LoadIcon, where the orientation replaces the root's
      // scale. Multiplying keeps the mirroring that the orientation put there.
      const Vector3 scale = icon->localScale();
      icon->SetLocalScale({scale.x * s, scale.y * s, scale.z});
      icons.emplace_back(icon);
      if (Unlocked(part) || videoImgTemplate.empty()) continue;
      if (const engine::Template* marker = engine::Template::Load(videoImgTemplate)) {
        engine::Node* m = marker->Instantiate(node());
        m->SetLocalPosition({c + 0.7f, -r - 0.6f, 0});
        m->SetLocalScale({0.1f, 0.1f, 1});
        for (auto* sr : m->GetComponentsInChildren<engine::SpriteRenderer>(true)) sr->sortingOrder = 60;
        // Kept among the icons so that DeleteIcons removes the marker with them.
        icons.emplace_back(m);
      }
    }
  }
}

void PickPartGrid::DeleteIcons() {
  for (auto& icon : icons)
    if (icon) icon->engine().DestroyImmediate(icon.get());
  icons.clear();
}

engine::Node* PickPartGrid::PointCastButtons(Vector2 mousePos) const {
  for (const auto& b : buttons) {
    engine::Node* button = b.get();
    if (!button || !button->activeInHierarchy() || button->childCount() == 0) continue;
    // The clickable box is spanned by two opposite corners: the button's own position and that of
    // its first child. Moving that child or changing the child order in the template changes the
    // hit area.
    const Vector3 a = button->worldPosition(), z = button->child(0)->worldPosition();
    if (Utility::IsInsideRange(mousePos.x, a.x, z.x, true) && Utility::IsInsideRange(mousePos.y, a.y, z.y, true))
      return button;
  }
  return nullptr;
}

bool PickPartGrid::IsInsidePickArea(Vector2 mousePos) const {
  const Vector2 local = mousePos - position(), g = gridSize.Value();
  return local.x >= 0 && local.x <= g.x && local.y >= -g.y && local.y <= 0;
}

// Larger than the pick area by 2 on the left and top and 1 at the bottom, with the right edge
// unchanged. A 3 by 8 grid accepts local x from -2 to 3 and y from -9 to 2.
bool PickPartGrid::IsInsideDropArea(Vector2 mousePos) const {
  const Vector2 local = mousePos - position(), g = gridSize.Value();
  return local.x >= -2 && local.x <= g.x && local.y >= -1 - g.y && local.y <= 2;
}

// Gives -1 outside the area. With 4 rows, local (1.3, -2.6) is column 1, row 2, so index 6. The
// index may lie past the end of the category's list, which PartAt checks.
int PickPartGrid::PickIndex(Vector2 mousePos) const {
  if (!IsInsidePickArea(mousePos)) return -1;
  const Vector2 local = mousePos - position();
  const int columns = static_cast<int>(gridSize.Value().x), rows = static_cast<int>(gridSize.Value().y);
  if (columns <= 0 || rows <= 0) return -1;
  // The area includes its far edges: the right edge and the bottom edge belong to the last cell.
  const int c = std::clamp(static_cast<int>(std::trunc(local.x)), 0, columns - 1);
  const int r = std::clamp(static_cast<int>(std::trunc(-local.y)), 0, rows - 1);
  return c * rows + r;
}

const PartData* PickPartGrid::PartAt(Vector2 mousePos) const {
  const Category* list = Selected();
  const int index = PickIndex(mousePos);
  if (!list || index < 0 || static_cast<size_t>(index) >= list->parts.size()) return nullptr;
  return list->parts[index];
}

std::optional<HoldingPart> PickPartGrid::TryTakePart(Vector2 mousePos) {
  const PartData* part = PartAt(mousePos);
  if (!part) return std::nullopt;
  // A press on a locked part yields nothing to hold, even if the hook unlocks it at once; the
  // redraw updates the markers and a further press can take the part.
  if (!Unlocked(*part)) {
    if (unlockPart) unlockPart(part->name);
    LoadIcons();
    return std::nullopt;
  }
  if (playClickSound) playClickSound(0.2f);
  // The new part gets its own copy of the orientation, so turning it while held leaves the grid's
  // orientation alone.
  auto placed = std::make_shared<PlacedPart>(Vector2{}, orientation.DeepCopy(), 0, part, std::vector<std::string>{});
  return HoldingPart(Vector2{0, 2} - part->centerOfRotation * orientation, std::move(placed));
}

}  // namespace apsis
