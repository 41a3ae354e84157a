#pragma once
// Registers the drawing, UI and sound components with the template registry: SpriteRenderer,
// MeshRenderer, LineRenderer, TextRenderer, Camera, Canvas, UIRect, UIImage, UIText, UIButton,
// AudioSource. Their fields are listed in docs/rendering.md.
namespace apsis::engine {

class Registry;
void RegisterRenderTypes(Registry& registry);

}  // namespace apsis::engine
