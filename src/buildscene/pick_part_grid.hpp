#pragma once
// The part picker of the build scene: a column of category buttons and beside it a grid of part
// icons of the selected category, in a plane a fixed distance in front of the build camera. Panel
// space has its origin at the panel's top left corner, columns to the right, rows downwards; cell
// (c, r) spans x c..c+1 and y -r..-r-1. Icons fill columns top to bottom, then move right.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "buildscene/holding_part.hpp"
#include "engine/component.hpp"
#include "engine/handle.hpp"
#include "parts/orientation.hpp"
#include "parts/utility.hpp"

namespace apsis {

namespace engine {
class Node;
class SpriteRenderer;
}  // namespace engine

struct PartData;

// One category of the picker (scene data): its caption and the names of its parts in order.
class PickList : public engine::Component {
 public:
  std::string categoryName;
  std::vector<std::string> parts;
};

class PickPartGrid : public engine::Behaviour {
 public:
  struct Category {
    std::string categoryName;
    std::vector<const PartData*> parts;
  };
  static constexpr int kIconSortingOffset = 50;
  static constexpr float kCategorySpacing = 0.68f;

  // --- scene data ---
  Utility::Vector2Specifier gridSize;  // (columns, rows)
  engine::Handle<engine::SpriteRenderer> background;
  Vector2 borderSize;
  // Template names (data/Templates): a category button, whose first child marks the opposite corner
  // of its touch rectangle and whose text renderers show the caption; the marker over a locked part.
  std::string categoryTemplate;
  std::string videoImgTemplate;
  engine::Handle<engine::Node> categoryHolder;
  std::vector<engine::Handle<PickList>> pickList;

  // --- state ---
  int selectedListId = 0;
  Orientation orientation;
  // Built from pickList by Initialize when empty; unknown part names are logged and left out.
  std::vector<Category> categories;
  std::vector<engine::Handle<engine::Node>> icons;
  std::vector<engine::Handle<engine::Node>> buttons;
  // The reward layer's part locks; everything is unlocked until it sets these.
  std::function<bool(const std::string&)> isPartUnlocked;
  std::function<void(const std::string&)> unlockPart;
  std::function<void(float volume)> playClickSound;

  void Initialize();
  void SetBackground();
  void CreateCategorys();
  void SelectCategory(int index);
  void LoadIcons();
  void DeleteIcons();

  // Positions are in the panel's plane (world units).
  engine::Node* PointCastButtons(Vector2 mousePos) const;
  bool IsInsidePickArea(Vector2 mousePos) const;
  bool IsInsideDropArea(Vector2 mousePos) const;
  // The cell's index under the point (column and row clamped to the grid), or -1 outside the pick area.
  int PickIndex(Vector2 mousePos) const;
  // The part of the selected category under the point, when there is one.
  const PartData* PartAt(Vector2 mousePos) const;
  // A new held part of the kind under the point; a locked part is unlocked instead and nothing is taken.
  std::optional<HoldingPart> TryTakePart(Vector2 mousePos);

  Vector2 position() const;

 private:
  const Category* Selected() const;
  bool Unlocked(const PartData& part) const;
};

}  // namespace apsis
