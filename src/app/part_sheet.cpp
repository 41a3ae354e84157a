/*
 * Registers a scene that loads the part definitions from the data folder and lays their icons out
 * row by row from the top left. One orthographic camera covers the grid and two spare columns on
 * the right. A part's cell holds a panel, an icon scaled from its hitbox bounds and its name. The
 * sample rocket is built last, from the same definitions, and stands in the spare columns. Those
 * definitions live in a function static that is emptied and refilled whenever the scene is built.
 */
#include "app/part_sheet.hpp"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "buildscene/part_grid.hpp"
#include "buildscene/part_icon.hpp"
#include "engine/engine.hpp"
#include "engine/files.hpp"
#include "engine/log.hpp"
#include "engine/node.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/sprite_renderer.hpp"
#include "engine/render/text_renderer.hpp"
#include "parts/part_data.hpp"
#include "parts/placed_part.hpp"

namespace apsis::app {

namespace {

constexpr float kCell = 10;      // grid units per cell
constexpr float kIconArea = 7.5f;  // the icon fits in this square above its label

// Definitions outlive the scene: icons keep no pointer to them, but switch evaluation reads them.
std::vector<std::unique_ptr<PartData>>& Definitions() {
  static std::vector<std::unique_ptr<PartData>> parts;
  return parts;
}

struct Bounds {
  Vector2 min{1e9f, 1e9f}, max{-1e9f, -1e9f};
};

// A hitbox point carries a half-width in z: x 1, z 3 spans -2 to 4. With no points min stays above
// max, and a 2 by 2 box takes over so that the icon scale remains positive.
Bounds HitboxBounds(const PartData& part) {
  Bounds b;
  for (const auto& strip : part.hitbox)
    for (const auto& p : strip.hitboxPoints) {
      b.min = {std::min(b.min.x, p.x - p.z), std::min(b.min.y, p.y)};
      b.max = {std::max(b.max.x, p.x + p.z), std::max(b.max.y, p.y)};
    }
  if (b.min.x > b.max.x) b = {{-1, -1}, {1, 1}};
  return b;
}

// A sample rocket beside the sheet, its switches evaluated as the build grid does, so that covers and
// fairings show the widths they adapt to.
void BuildSampleStack(const std::vector<std::unique_ptr<PartData>>& parts, engine::Vec3 origin, float scale) {
  struct Item {
    const char* name;
    Vector2 at;
    bool mirrored;
  };
  const Item items[] = {
      {"Engine Titan", {0, 0}, false},      {"Fuel Tank 6x9", {0, 4}, false},  {"Solid Booster", {-4, 4}, false},
      {"Solid Booster", {4, 4}, true},      {"Separator 6", {0, 13}, false},   {"Engine Kestrel", {0, 13.5f}, false},
      {"Fuel Tank 4x4", {0, 16.5f}, false}, {"Fairing Wall", {0, 20.5f}, false}, {"Fairing Wall", {0, 24.5f}, false},
      {"Fairing Nose", {0, 28.5f}, false},  {"Landing Leg", {5, 4}, false},    {"Landing Leg", {-5, 4}, true},
  };
  std::vector<std::unique_ptr<PlacedPart>> placed;
  for (const Item& item : items) {
    // A name without a matching definition adds nothing, and the rest of the rocket is still
    // built.
    for (const auto& d : parts)
      if (d->name == item.name) {
        Orientation o;
        if (item.mirrored) o.FlipX();
        placed.push_back(std::make_unique<PlacedPart>(item.at, o, 0, d.get(), std::vector<std::string>{}));
      }
  }
  // Keys are worked out against the whole list, so all parts must be placed first. Repeating the
  // pass lets a change made late in one round reach parts visited earlier in it.
  for (int pass = 0; pass < 3; ++pass)
    for (auto& p : placed) {
      p->UpdateInteractionKeys(placed, Utility::Location::build);
      p->UpdateData();
    }
  engine::Node* stack = engine::Node::Create("Sample Stack");
  stack->SetLocalPosition(origin);
  stack->SetLocalScale({scale, scale, 1});
  for (auto& p : placed) {
    // Positions are local to the stack node, whose origin and scale place and size the rocket as a
    // whole.
    engine::Node* icon = PartGrid::LoadIcon(*p->partData, p->orientation, 0, {p->position.x, p->position.y, 0},
                                            {1, 1, 1}, stack, 0, Color{}, false);
    if (icon) Utility::ApplySwitchesToIcon(icon, *p->partData, p->interactionKeys);
  }
}

void Build(float aspect) {
  auto& parts = Definitions();
  parts.clear();
  for (const auto& file : engine::files::ListFiles(engine::files::DataDir() / "Parts")) {
    std::string error;
    auto d = LoadPartData(file, &error);
    // A file that fails to load is logged and gets no cell.
    if (d) parts.push_back(std::make_unique<PartData>(std::move(*d)));
    else engine::LogError("{}", error);
  }
  const int n = static_cast<int>(parts.size());
  // Two cells on the right hold the sample rocket.
  const int columns = std::max(1, static_cast<int>(std::ceil(std::sqrt(n * aspect))) - 1);
  // Rounds up so that a part-filled last row counts: 20 parts at aspect 0.5625 give 3 columns and
  // 7 rows. With no parts both stay at 1, which keeps the camera size above zero.
  const int rows = std::max(1, (n + columns - 1) / columns);

  engine::Node* cameraNode = engine::Node::Create("Camera");
  auto* camera = cameraNode->AddComponent<engine::Camera>();
  camera->orthographic = true;
  camera->isMain = true;
  camera->backgroundColor = {0.11f, 0.13f, 0.17f, 1};
  const float width = (columns + 2) * kCell, height = rows * kCell;
  // Half the visible height, taken from whichever side is tighter. With 3 columns and 7 rows the
  // sheet is 50 by 70; at aspect 0.5625 the width needs 88.9 units of height, so the size is 44.4.
  camera->orthographicSize = std::max(height, width / aspect) * 0.5f;
  cameraNode->SetLocalPosition({width * 0.5f, -height * 0.5f, -50});

  for (int i = 0; i < n; ++i) {
    const PartData& part = *parts[i];
    // The row comes from an integer division before the half is added. With 3 columns, part 4 is
    // in column 1, row 1, centred at (15, -15).
    const float cx = (i % columns + 0.5f) * kCell, cy = -(i / columns + 0.5f) * kCell;
    engine::Node* cell = engine::Node::Create(part.name);
    cell->SetLocalPosition({cx, cy, 0});

    auto* panel = engine::Node::Create("Panel", cell)->AddComponent<engine::SpriteRenderer>();
    panel->SetTexture("Parts/white");
    panel->size = {kCell - 0.4f, kCell - 0.4f};
    panel->color = {0.17f, 0.19f, 0.24f, 1};
    panel->sortingOrder = -100;

    Bounds b = HitboxBounds(part);
    // The longer side decides the scale: 15 units give 0.5, while 2 units would give 3.75 and are
    // held at 1.6.
    const float size = std::max(b.max.x - b.min.x, b.max.y - b.min.y);
    // True size where it fits; small parts are drawn somewhat larger so they stay readable.
    const float scale = std::min(1.6f, kIconArea / size);
    const Vector2 mid = (b.min + b.max) * 0.5f;
    engine::Node* icon = PartGrid::LoadIcon(part, Orientation(), 0, {0, 0, 0}, {1, 1, 1}, cell, 0, Color{}, false);
    if (icon) {
      Utility::ApplySwitchesToIcon(icon, part, {"pick"});
      icon->SetLocalScale({scale, scale, 1});
      // The hitbox centre is scaled too, since this offset is in cell units. The 0.8 lifts the
      // icon clear of the label.
      icon->SetLocalPosition({-mid.x * scale, 0.8f - mid.y * scale, 0});
    }
    engine::Node* labelNode = engine::Node::Create("Label", cell);
    labelNode->SetLocalPosition({0, -kCell * 0.5f + 0.9f, 0});
    auto* label = labelNode->AddComponent<engine::TextRenderer>();
    label->text = part.name;
    label->characterSize = 0.55f;
    label->color = {0.86f, 0.88f, 0.92f, 1};
    label->sortingOrder = 100;
  }

  // The rocket is allowed 32 units plus a margin of 1 above and below. A sheet 20 high gives 18 /
  // 32, or 0.5625.
  const float stackScale = std::min(1.0f, (height - 2) / 32.0f);
  BuildSampleStack(parts, {(columns + 1) * kCell, -height + 1, 0}, stackScale);
}

}  // namespace

void RegisterPartSheetScene(engine::Engine& engine, float aspect) {
  // The aspect is captured by value because Build runs later, when the scene is loaded.
  engine.RegisterScene(kPartSheetScene, [aspect] { Build(aspect); });
}

}  // namespace apsis::app
