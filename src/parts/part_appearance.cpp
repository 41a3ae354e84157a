/*
 * Applies orientation, switch results and skins to a tree of scene nodes. Objects are found by the
 * index paths of the part definition, and a path that leads to no object is passed over. Colour
 * and skin changes to a sprite mesh set its fields first and call Generate afterwards, while
 * SetMesh outputs go through SetTypeUtility::Exec with the template's mesh as their base. Those
 * base meshes stay in a cache for the rest of the run.
 */
#include "parts/part_appearance.hpp"

#include <algorithm>
#include <map>
#include <memory>
#include <utility>

#include "engine/node.hpp"
#include "engine/render/sprite_renderer.hpp"
#include "engine/templates.hpp"
#include "parts/parser.hpp"
#include "parts/sprite_mesh.hpp"

namespace apsis {

namespace {

using engine::Node;
using engine::TemplateNode;

// The sprite mesh at the path in the part's scene template, read once per template and path: the
// base that SetMesh offsets apply to, so they never add up.
const SpriteMesh* TemplateMesh(const PartData& partData, const std::vector<int>& path) {
  // A null result is stored too, so a missing template or an object without a mesh is looked up
  // once. Returned pointers stay valid while the map grows, because each mesh is held by its own
  // unique_ptr and no entry is removed.
  static std::map<std::pair<std::string, std::vector<int>>, std::unique_ptr<SpriteMesh>> cache;
  auto key = std::make_pair(partData.sceneTemplate, path);
  if (auto it = cache.find(key); it != cache.end()) return it->second.get();
  const engine::Template* tmpl = engine::Template::Load(partData.sceneTemplate);
  const TemplateNode* node = tmpl ? &tmpl->root() : nullptr;
  // Once a step fails, node is null and stays null for the rest of the path.
  for (int i : path) node = node && i >= 0 && static_cast<size_t>(i) < node->children.size() ? &node->children[i] : nullptr;
  const auto* component = node ? node->FindComponent("SpriteMesh") : nullptr;
  std::unique_ptr<SpriteMesh> mesh;
  if (component) {
    mesh = std::make_unique<SpriteMesh>();
    engine::Template::ReadComponent(*component, *mesh);
  }
  return cache.emplace(std::move(key), std::move(mesh)).first->second.get();
}

}  // namespace

void Utility::ApplyOrientation(Node* node, const Orientation& orientation) {
  if (!node) return;
  node->SetLocalScale({float(orientation.x), float(orientation.y), 1});
  node->SetLocalRotation(float(orientation.z));
}

void Utility::ApplySwitchesToIcon(Node* root, const PartData& partData, const std::vector<std::string>& keys) {
  const auto& outputs = partData.switchData.outputs;
  if (!root || outputs.empty()) return;
  const Parser::VariableKeys variables = Parser::GetVariableKeys(partData, keys);
  using Type = PartData::Switch::Output::Type;
  for (const auto& output : outputs) {
    const float v = Parser::Process(output.code, keys, variables, partData.name);
    Node* target = root->FindByIndexPath(output.path);
    if (!target) continue;
    switch (output.type) {
      // Works in both directions: a value above 0 shows the object, 0 or less hides it.
      case Type::Active:
        if (target->activeSelf() != (v > 0)) target->SetActive(v > 0);
        break;
      case Type::SpriteColor:
        // A value of 0 or less leaves the colour as it stands, so when several outputs tint one
        // object, the last one above 0 decides.
        if (v > 0)
          if (auto* sr = target->GetComponent<engine::SpriteRenderer>()) sr->color = output.color;
        break;
      case Type::MeshColor:
        // The colour is compared first, so the mesh is generated again only when it changes.
        if (v > 0)
          if (auto* sm = target->GetComponent<SpriteMesh>(); sm && !(sm->color == output.color)) {
            sm->color = output.color;
            sm->Generate();
          }
        break;
      case Type::SetMesh:
        if (auto* sm = target->GetComponent<SpriteMesh>())
          if (const SpriteMesh* original = TemplateMesh(partData, output.path))
            SetTypeUtility::Exec(output.setType, *sm, *original, output.index, v);
        break;
      default:
        break;
    }
  }
}

void Utility::ApplySkin(Node* root, const PartData& partData, int skinId, const Orientation& orientation) {
  const auto& skins = partData.skins.skins;
  // The negative test comes first because the cast would turn -1 into a huge index. An empty entry
  // in the list also leaves the look unchanged.
  if (!root || skinId < 0 || size_t(skinId) >= skins.size() || !skins[skinId]) return;
  const Skin& skin = *skins[skinId];
  for (const auto& path : partData.skins.paths) {
    Node* target = root->FindByIndexPath(path.path);
    if (auto* sm = target ? target->GetComponent<SpriteMesh>() : nullptr) {
      // As for sprites, a skin without a rectangle swaps the texture and keeps the mesh's region.
      auto swap = [](SpriteRef& to, const SpriteRef& from) {
        if (from.empty()) return;
        if (from.w > 0 && from.h > 0)
          to = from;
        else
          to.texture = from.texture;
      };
      swap(sm->sprite, skin.texture);
      swap(sm->shade, skin.shading);
      sm->color = skin.color;
      sm->tileScale = skin.tileScale;
      // Definitions hold a plain number here; clamping keeps the cast within 0 to 3, so a stored 7
      // is drawn as 3.
      sm->drawMode = static_cast<SpriteMesh::DrawMode>(std::clamp(skin.drawMode, 0, 3));
      // Depends on the part's orientation and not on the skin, so a skin applied for one
      // orientation does not carry over to another.
      sm->flipX = SpriteMesh::FlipXFor(orientation);
      sm->Generate();
      // An object with a sprite mesh is finished here; its sprite renderer, if it has one, is not
      // touched.
      continue;
    }
    auto* sr = target ? target->GetComponent<engine::SpriteRenderer>() : nullptr;
    if (!sr) continue;
    if (!skin.texture.empty()) {
      sr->SetTexture(skin.texture.texture);
      // A skin without a rectangle swaps the atlas and keeps each sprite's own region of it.
      if (skin.texture.w > 0 && skin.texture.h > 0)
        sr->rect = {skin.texture.x, skin.texture.y, skin.texture.w, skin.texture.h};
    }
    // Set even when the skin names no texture, so such a skin still tints the sprite.
    sr->color = skin.color;
  }
}

}  // namespace apsis
