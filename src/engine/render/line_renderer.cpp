/*
 * Passes a node's line settings to BuildLine as one draw item, with an identity transform when the
 * points are already in world space.
 */
#include "engine/render/line_renderer.hpp"

namespace apsis::engine {

void LineRenderer::Draw(DrawList& list, const Mat4& toWorld) {
  if (points.size() < 2) return;
  LineShape shape;
  shape.points = points;
  shape.loop = loop;
  shape.startWidth = startWidth;
  shape.endWidth = endWidth;
  shape.widthMultiplier = widthMultiplier;
  shape.startColor = startColor;
  shape.endColor = endColor;
  shape.textureMode = textureMode;
  shape.textureScale = textureScale;
  const Mat4 identity;
  const Mat4& m = useWorldSpace ? identity : toWorld;
  // The first point's transformed z stands for the whole line.
  BeginItem(list, texture.get(), m.TransformPoint(points[0]).z);
  BuildLine(list, shape, m);
}

}  // namespace apsis::engine
