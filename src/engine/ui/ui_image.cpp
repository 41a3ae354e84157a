/*
 * Draws a textured or plain quad over the node's UIRect, taking size and pivot from that
 * rectangle, so nothing is drawn without one.
 */
#include "engine/ui/ui_image.hpp"

#include "engine/node.hpp"
#include "engine/ui/ui_rect.hpp"

namespace apsis::engine {

void UIImage::SetTexture(std::string_view name) {
  texture_ = name.empty() ? nullptr : Texture::Load(name);
  // Tells a failed load from an empty name: both leave the texture null, but Draw skips the failed
  // one and fills the rectangle with the white texture for the other.
  missing_ = !name.empty() && !texture_;
}

void UIImage::Draw(DrawList& list, const Mat4& toWorld) {
  if (missing_ || color.a <= 0) return;
  const UIRect* r = node() ? node()->GetComponent<UIRect>() : nullptr;
  if (!r) return;
  Texture* t = texture_ ? texture_.get() : Texture::White().get();
  SpriteShape shape;
  shape.textureWidth = t->width();
  shape.textureHeight = t->height();
  shape.rect = rect;
  shape.size = r->size();
  shape.pivot = r->pivot;
  shape.color = color;
  shape.drawMode = drawMode;
  shape.border = border;
  shape.pixelsPerUnit = pixelsPerUnit;
  BeginItem(list, t, 0, nullptr, true);  // one colour per quad, straight coordinates
  BuildSprite(list, shape, toWorld);
}

}  // namespace apsis::engine
