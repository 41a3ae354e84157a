#pragma once
// Quads of a sprite: a region of a texture drawn simple (one stretched quad), sliced (borders keep
// their size, the middle stretches) or tiled (borders keep their size, the middle repeats).
#include "engine/math.hpp"
#include "engine/render/draw_list.hpp"

namespace apsis::engine {

class Texture;

enum class SpriteDrawMode { Simple = 0, Sliced = 1, Tiled = 2 };

struct SpriteShape {
  int textureWidth = 1;
  int textureHeight = 1;
  Rect rect;          // pixels, origin bottom-left; w or h <= 0: the whole texture
  Vec2 size{1, 1};    // world units
  Vec2 pivot{0.5f, 0.5f};
  Color color;
  bool flipX = false;
  bool flipY = false;
  SpriteDrawMode drawMode = SpriteDrawMode::Simple;
  Vec4 border;               // left, bottom, right, top in pixels
  float pixelsPerUnit = 100;  // world size of the borders and tiles
};

// Appends the sprite's quads to the open item of `list`, placed by `toWorld`.
void BuildSprite(DrawList& list, const SpriteShape& shape, const Mat4& toWorld);

}  // namespace apsis::engine
