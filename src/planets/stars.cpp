/*
 * Fills a node with star sprites scattered over a disc and thinned out by noise, and keeps that
 * node in front of the main camera. Awake builds the field only when the node has no children;
 * CreateStars clears what is there and builds anew. LateUpdate then moves the whole field by its
 * parent node, so single stars are never repositioned. PerlinNoise is a gradient noise with
 * results from 0 to 1, built on one fixed permutation table.
 */
#include "planets/stars.hpp"

#include <array>
#include <cmath>
#include <numeric>

#include "engine/engine.hpp"
#include "engine/layers.hpp"
#include "engine/log.hpp"
#include "engine/node.hpp"
#include "engine/random.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/sorting_layers.hpp"
#include "engine/render/sprite_renderer.hpp"
#include "engine/render/texture.hpp"

namespace apsis {

namespace {
// A fixed shuffle of 0..255 (from a seeded source, so every run shares it), doubled for wrapping.
const std::array<uint8_t, 512>& Permutation() {
  static const std::array<uint8_t, 512> table = [] {
    std::array<uint8_t, 256> p;
    std::iota(p.begin(), p.end(), 0);
    engine::Random random(2027);
    // A Fisher-Yates shuffle: the partner must come from 0 to i, so Range has to leave out its
    // upper end.
    for (int i = 255; i > 0; --i) std::swap(p[static_cast<size_t>(i)], p[static_cast<size_t>(random.Range(0, i + 1))]);
    std::array<uint8_t, 512> doubled;
    for (size_t i = 0; i < 512; ++i) doubled[i] = p[i & 255];
    return doubled;
  }();
  return table;
}

// Runs from 0 to 1 with zero slope at both ends, so neighbouring noise cells join without creases;
// 0.5 stays 0.5.
float Fade(float t) { return t * t * t * (t * (t * 6 - 15) + 10); }

float Grad(uint8_t hash, float x, float y) {
  // Eight directions round the circle.
  switch (hash & 7) {
    case 0: return x + y;
    case 1: return x - y;
    case 2: return -x + y;
    case 3: return -x - y;
    case 4: return x;
    case 5: return -x;
    case 6: return y;
    default: return -y;
  }
}
}  // namespace

float PerlinNoise(float x, float y) {
  // Converting a NaN or infinity to an integer is undefined, so such input gets the middle value
  // instead.
  if (!std::isfinite(x) || !std::isfinite(y)) return 0.5f;
  const auto& p = Permutation();
  const float fx = std::floor(x), fy = std::floor(y);
  // The mask makes the pattern repeat every 256 units and also handles negative cells: -1 becomes
  // 255.
  const int xi = static_cast<int>(static_cast<int64_t>(fx) & 255), yi = static_cast<int>(static_cast<int64_t>(fy) & 255);
  const float dx = x - fx, dy = y - fy;
  const float u = Fade(dx), v = Fade(dy);
  // The largest index is 255 + 256 = 511, which is why the table is doubled.
  auto hash = [&](int i, int j) { return p[static_cast<size_t>(p[static_cast<size_t>(i)] + j)]; };
  const float a = std::lerp(Grad(hash(xi, yi), dx, dy), Grad(hash(xi + 1, yi), dx - 1, dy), u);
  const float b = std::lerp(Grad(hash(xi, yi + 1), dx, dy - 1), Grad(hash(xi + 1, yi + 1), dx - 1, dy - 1), u);
  // The raw value lies within about ±1; map it onto [0, 1].
  return std::clamp(std::lerp(a, b, v) * 0.5f + 0.5f, 0.0f, 1.0f);
}

void stars::Awake() {
  if (node()->childCount() == 0 && starCount > 0) CreateStars();
}

void stars::LateUpdate() {
  // Written as a negated test so that a NaN depth also leaves the node where it is.
  if (!(cameraDepth > 0)) return;
  const engine::Camera* camera = engine::Camera::Main();
  if (!camera) return;
  const engine::Node* eye = camera->node();
  const engine::Vec3 at = eye->worldPosition();
  node()->SetLocalPose({at.x, at.y, at.z + cameraDepth}, eye->worldRotation());
  // The flight camera shows either the scene or the scaled copies of the bodies: the sky goes with
  // whichever it shows.
  if (camera->cullingMask & engine::layers::Mask(node()->layer())) return;
  // Takes the lowest layer the camera shows and moves the children too, as each sprite sits on its
  // own node.
  for (int layer = 0; layer < engine::kMaxLayers; ++layer) {
    if (!(camera->cullingMask & engine::layers::Mask(layer))) continue;
    node()->SetLayer(layer);
    for (std::size_t i = 0; i < node()->childCount(); ++i) node()->child(i)->SetLayer(layer);
    return;
  }
}

void stars::CreateStars() {
  engine::Node* field = node();
  while (field->childCount() > 0) field->engine().DestroyImmediate(field->child(field->childCount() - 1));
  if (!(perlinSize > 0)) {
    engine::LogInfo("Star field not made: perlinSize must be above 0 (is {})", perlinSize);
    return;
  }
  // All draws come from this one sequence, so adding, removing or reordering a draw changes the
  // whole sky for a given seed.
  engine::Random random(static_cast<uint64_t>(seed));
  std::shared_ptr<engine::Texture> texture = engine::Texture::Load(starTexture);
  int dropped = 0;
  for (int i = 0; i < starCount; ++i) {
    const engine::Color colour = gradient.Evaluate(random.Value());
    bool placed = false;
    float x = 0, y = 0;
    for (int tries = 0; tries < kMaxPlacementTries && !placed; ++tries) {
      // Uniform in the disc: the radius goes with the square root.
      const float r = std::sqrt(random.Value()) * area;
      const float a = random.Value() * 6.2831853f;
      x = r * std::cos(a);
      y = r * std::sin(a);
      const float n = noise(x / perlinSize + 100, y / perlinSize + 100);
      // Noise up to 0.2 is accepted and noise above 0.8 refused; in between the chance falls, with
      // about half the tries passing at 0.5.
      placed = !(n > random.Range(0.2f, 0.8f));
    }
    const float scale = sizeCurve.Evaluate(random.Value()) * size;
    // A star that used up its tries is left out, so the field may hold fewer than starCount.
    if (!placed) {
      ++dropped;
      continue;
    }
    engine::Node* star = engine::Node::Create("Star", field);
    star->SetLayer(field->layer());
    star->SetLocalPosition({x, y, 0});
    star->SetLocalScale({scale, scale, scale});
    auto* sprite = star->AddComponent<engine::SpriteRenderer>();
    if (texture) sprite->SetTexture(texture);
    sprite->color = colour;
    // Behind everything, the atmosphere's glow included.
    sprite->sortingLayer = engine::kSortingLayerBack;
    sprite->sortingOrder = -100;
  }
  if (dropped > 0) engine::LogInfo("Star field: {} of {} stars found no place dark enough to go", dropped, starCount);
}

}  // namespace apsis
