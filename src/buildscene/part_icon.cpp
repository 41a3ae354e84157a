/*
 * Builds a part's icon by copying its template tree node by node, keeping only sprite renderers
 * and sprite meshes. The caller's position and scale apply to the root alone; descendants keep the
 * template's own. The sorting offset, tint and flip pass unchanged down the whole recursion. Once
 * the tree stands, the orientation and then the skin are applied to its root.
 */
#include "buildscene/part_icon.hpp"

#include "buildscene/part_grid.hpp"

#include "engine/node.hpp"
#include "engine/render/sprite_renderer.hpp"
#include "engine/templates.hpp"
#include "parts/sprite_mesh.hpp"

namespace apsis {

namespace {

using engine::Node;
using engine::TemplateNode;

// Copies one template node's visuals and recurses; behaviours and colliders are left out.
Node* LoadIconSub(const TemplateNode& source, engine::Vec3 localPosition, engine::Vec3 localScale, Node* parent,
                  int sortingOrderAdd, Color color, bool flipX) {
  Node* copy = Node::Create(source.name + " (C)", parent);
  copy->SetLocalPose(localPosition, source.rotation);
  copy->SetLocalScale(localScale);
  copy->SetLayer(source.layer);
  // An inactive node is still copied, along with its children, so the icon keeps the template's
  // hierarchy.
  if (!source.active) copy->SetActive(false);
  if (const auto* sprite = source.FindComponent("SpriteRenderer")) {
    auto* sr = copy->AddComponent<engine::SpriteRenderer>();
    // The template's values are read first because the offset and tint below build on them: order
    // 3 with an offset of 40 becomes 43.
    engine::Template::ReadComponent(*sprite, *sr);
    if (!sprite->enabled) sr->SetEnabled(false);
    sr->sortingOrder += sortingOrderAdd;
    sr->color = sr->color * color;
  }
  if (const auto* mesh = source.FindComponent("SpriteMesh")) {
    auto* sm = copy->AddComponent<SpriteMesh>();
    engine::Template::ReadComponent(*mesh, *sm);
    sm->SortingOrder += sortingOrderAdd;
    sm->color = sm->color * color;
    sm->flipX = flipX;
    // Runs last, once order, tint and flip are set.
    sm->Generate();
  }
  for (const auto& child : source.children)
    LoadIconSub(child, child.position, child.scale, copy, sortingOrderAdd, color, flipX);
  return copy;
}

}  // namespace

Node* PartGrid::LoadIcon(const PartData& partData, const Orientation& orientation, int skinId,
                         engine::Vec3 localPosition, engine::Vec3 localScale, Node* parent, int sortingOrderAdd,
                         Color color, bool) {
  if (partData.sceneTemplate.empty()) return nullptr;
  const engine::Template* tmpl = engine::Template::Load(partData.sceneTemplate);
  if (!tmpl) return nullptr;
  Node* icon = LoadIconSub(tmpl->root(), localPosition, localScale, parent, sortingOrderAdd, color,
                           SpriteMesh::FlipXFor(orientation));
  Utility::ApplyOrientation(icon, orientation);
  Utility::ApplySkin(icon, partData, skinId, orientation);
  return icon;
}

}  // namespace apsis
