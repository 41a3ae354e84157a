/*
 * Connects the names used in template JSON to the members and setters of the drawing, UI and sound
 * components. Each component type is registered once, with a builder that collects its fields and,
 * for some, operations that can be called by name. Plain members are bound by pointer; values that
 * need a lookup, a conversion or a setter go through a lambda that looks at the JSON type first.
 * The drawable renderers also pass their builder to DrawableFields() for the fields they have in
 * common.
 */
#include "engine/render/render_types.hpp"

#include "engine/audio/audio_source.hpp"
#include "engine/json.hpp"
#include "engine/layers.hpp"
#include "engine/log.hpp"
#include "engine/registry.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/line_renderer.hpp"
#include "engine/render/mesh_renderer.hpp"
#include "engine/render/sprite_renderer.hpp"
#include "engine/render/text_renderer.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/ui_button.hpp"
#include "engine/ui/ui_image.hpp"
#include "engine/ui/ui_orientation.hpp"
#include "engine/ui/ui_rect.hpp"
#include "engine/ui/ui_text.hpp"

namespace apsis::engine {

namespace {

// Shared fields of every drawable.
template <typename T>
void DrawableFields(TypeBuilder<T>& b) {
  // Works for a type T that has SetSortingLayerName(), sortingOrder and material. A value that is
  // not a string leaves the layer or the material as it was.
  b.Field("sortingLayer", FieldKind::Text, [](T& d, const Json& j, const RefResolver*) {
     if (j.is_string()) d.SetSortingLayerName(j.get<std::string>());
   })
      .Field("order", &T::sortingOrder)
      .Field("material", FieldKind::Text, [](T& d, const Json& j, const RefResolver*) {
        if (j.is_string()) d.material = Material::Shared(j.get<std::string>());
      });
}

// Anything but a non-empty string gives null, and the callers assign that result directly, so an
// empty name in a template clears the texture. The SetTexture() fields differ: they ignore values
// that are not strings and pass an empty name on.
std::shared_ptr<Texture> TextureField(const Json& j) {
  return j.is_string() && !j.get<std::string>().empty() ? Texture::Load(j.get<std::string>()) : nullptr;
}

}  // namespace

void RegisterRenderTypes(Registry& registry) {
  {
    // The builder is kept in a variable because DrawableFields() takes it by non-const reference,
    // which a temporary cannot bind to. The braces let each drawable type reuse the name b.
    auto b = registry.Register<SpriteRenderer>("SpriteRenderer");
    b.Field("texture", FieldKind::Text,
            [](SpriteRenderer& s, const Json& j, const RefResolver*) {
              // The view points into a temporary string that lives only until this statement ends,
              // so SetTexture() has to finish with it or copy it before returning.
              if (j.is_string()) s.SetTexture(std::string_view(j.get<std::string>()));
            })
        .Field("rect", &SpriteRenderer::rect)
        .Field("size", &SpriteRenderer::size)
        .Field("pivot", &SpriteRenderer::pivot)
        .Field("color", &SpriteRenderer::color)
        .Field("flipX", &SpriteRenderer::flipX)
        .Field("flipY", &SpriteRenderer::flipY)
        .Enum("drawMode", &SpriteRenderer::drawMode, 3)
        .Field("border", &SpriteRenderer::border)
        .Field("pixelsPerUnit", &SpriteRenderer::pixelsPerUnit);
    DrawableFields(b);
  }
  {
    // The list fields write straight into the object behind m.mesh, so a MeshRenderer must already
    // hold a mesh when its fields are applied. Every holder of that same mesh object sees the
    // change.
    auto b = registry.Register<MeshRenderer>("MeshRenderer");
    b.Field("texture", FieldKind::Text, [](MeshRenderer& m, const Json& j, const RefResolver*) { m.texture = TextureField(j); })
        .Field("shade", FieldKind::Text, [](MeshRenderer& m, const Json& j, const RefResolver*) { m.shade = TextureField(j); })
        .Field("color", &MeshRenderer::color)
        .Field("vertices", FieldKind::List,
               [](MeshRenderer& m, const Json& j, const RefResolver* r) { ReadFieldValue(j, m.mesh->vertices, r); })
        .Field("triangles", FieldKind::List,
               [](MeshRenderer& m, const Json& j, const RefResolver* r) { ReadFieldValue(j, m.mesh->triangles, r); })
        .Field("colors", FieldKind::List,
               [](MeshRenderer& m, const Json& j, const RefResolver*) {
                 if (!j.is_array()) return;
                 // The list replaces the colours the mesh had instead of adding to them. With
                 // three entries of which the second is unreadable, the result still has three
                 // colours; skipping the bad one would move the third colour onto vertex 1.
                 m.mesh->colors.clear();
                 for (const Json& c : j) {
                   Color color;
                   field_io::Read(c, color);  // a bad one stays white: colours pair with vertices
                   m.mesh->colors.push_back(color);
                 }
               })
        .Field("uv0", FieldKind::List, [](MeshRenderer& m, const Json& j, const RefResolver* r) { ReadFieldValue(j, m.mesh->uv0, r); })
        .Field("uv1", FieldKind::List, [](MeshRenderer& m, const Json& j, const RefResolver* r) { ReadFieldValue(j, m.mesh->uv1, r); })
        .Field("uv2", FieldKind::List, [](MeshRenderer& m, const Json& j, const RefResolver* r) { ReadFieldValue(j, m.mesh->uv2, r); });
    DrawableFields(b);
  }
  {
    auto b = registry.Register<LineRenderer>("LineRenderer");
    b.Field("points", &LineRenderer::points)
        .Field("useWorldSpace", &LineRenderer::useWorldSpace)
        .Field("loop", &LineRenderer::loop)
        .Field("startWidth", &LineRenderer::startWidth)
        .Field("endWidth", &LineRenderer::endWidth)
        .Field("widthMultiplier", &LineRenderer::widthMultiplier)
        .Field("startColor", &LineRenderer::startColor)
        .Field("endColor", &LineRenderer::endColor)
        .Enum("textureMode", &LineRenderer::textureMode, 2)
        .Field("textureScale", &LineRenderer::textureScale)
        .Field("texture", FieldKind::Text, [](LineRenderer& l, const Json& j, const RefResolver*) {
          l.texture = TextureField(j);
          // Coordinates beyond 1 repeat the picture along the line only with this wrap mode;
          // clamping would smear its last column. The mode is set on the texture object itself, so
          // other users of the same object get it as well.
          if (l.texture) l.texture->SetWrap(TextureWrap::Repeat);
        });
    DrawableFields(b);
  }
  {
    auto b = registry.Register<TextRenderer>("TextRenderer");
    // The SetText operation writes the same member as the "text" field, so whichever runs last
    // decides what is shown.
    b.Field("text", &TextRenderer::text)
        .Field("fontSize", &TextRenderer::fontSize)
        .Field("characterSize", &TextRenderer::characterSize)
        .Enum("anchor", &TextRenderer::anchor, 9)
        .Enum("alignment", &TextRenderer::alignment, 3)
        .Field("lineSpacing", &TextRenderer::lineSpacing)
        .Field("color", &TextRenderer::color)
        .Op("SetText", ArgKind::Text, [](TextRenderer& t, const OpArg& a) { t.text = a.s; });
    DrawableFields(b);
  }
  registry.Register<Camera>("Camera")
      .Field("fieldOfView", &Camera::fieldOfView)
      .Field("orthographic", &Camera::orthographic)
      .Field("orthographicSize", &Camera::orthographicSize)
      .Field("nearClip", &Camera::nearClip)
      .Field("farClip", &Camera::farClip)
      .Field("cullingMask", FieldKind::Int,
             [](Camera& c, const Json& j, const RefResolver*) {
               // A bit pattern: -1 (all layers) and 0xFFFFFFFF are the same mask; wider values do not fit.
               long long mask = 0;
               // An unreadable value returns here and keeps the mask the camera already had.
               if (!field_io::Read(j, mask)) return;
               // The value is read as long long so that both signed and unsigned spellings of 32
               // bits fit. 5 sets bits 0 and 2, -2147483648 becomes 0x80000000, and 4294967296 is
               // one too large, so it is logged and the mask stays.
               if (mask < INT32_MIN || mask > static_cast<long long>(UINT32_MAX))
                 LogInfo("Template field value {}: is out of range for a layer mask; the default stays", mask);
               else
                 c.cullingMask = static_cast<uint32_t>(mask);
             })
      .Field("cullingLayers", FieldKind::List,
             [](Camera& c, const Json& j, const RefResolver*) {
               if (!j.is_array()) return;
               // Writes the same member as "cullingMask", so the field applied last wins. The mask
               // is built up from zero: an empty list leaves the camera with no layers at all, and
               // entries that are not strings add nothing.
               c.cullingMask = 0;
               for (const Json& name : j)
                 if (name.is_string()) c.cullingMask |= layers::Mask(layers::Register(name.get<std::string>()));
             })
      .Field("depth", &Camera::depth)
      .Enum("clearFlags", &Camera::clearFlags, 2)
      .Field("backgroundColor", &Camera::backgroundColor)
      .Field("main", &Camera::isMain);
  registry.Register<Canvas>("Canvas")
      .Field("referenceWidth", &Canvas::referenceWidth)
      .Field("referenceHeight", &Canvas::referenceHeight)
      .Field("matchWidthOrHeight", &Canvas::matchWidthOrHeight)
      .Field("sortingOrder", &Canvas::sortingOrder);
  registry.Register<UIRect>("UIRect")
      .Field("anchorMin", &UIRect::anchorMin)
      .Field("anchorMax", &UIRect::anchorMax)
      .Field("pivot", &UIRect::pivot)
      .Field("anchoredPosition", &UIRect::anchoredPosition)
      .Field("sizeDelta", &UIRect::sizeDelta);
  // Uses the same five field names as UIRect, but the two lists are separate: a field added to one
  // has to be added to the other by hand.
  registry.Register<UILandscapeRect>("UILandscapeRect")
      .Field("anchorMin", &UILandscapeRect::anchorMin)
      .Field("anchorMax", &UILandscapeRect::anchorMax)
      .Field("pivot", &UILandscapeRect::pivot)
      .Field("anchoredPosition", &UILandscapeRect::anchoredPosition)
      .Field("sizeDelta", &UILandscapeRect::sizeDelta);
  registry.Register<UIOrientation>("UIOrientation").Field("portraitSize", &UIOrientation::portraitSize);
  registry.Register<UIImage>("UIImage")
      .Field("texture", FieldKind::Text,
             [](UIImage& i, const Json& j, const RefResolver*) {
               // As with SpriteRenderer, the view is valid only during this call.
               if (j.is_string()) i.SetTexture(std::string_view(j.get<std::string>()));
             })
      .Field("rect", &UIImage::rect)
      .Field("color", &UIImage::color)
      .Enum("drawMode", &UIImage::drawMode, 3)
      .Field("border", &UIImage::border)
      .Field("pixelsPerUnit", &UIImage::pixelsPerUnit);
  registry.Register<UIText>("UIText")
      .Field("text", &UIText::text)
      .Field("fontSize", &UIText::fontSize)
      .Field("color", &UIText::color)
      .Enum("alignment", &UIText::alignment, 9)
      .Field("lineSpacing", &UIText::lineSpacing)
      .Field("wrap", &UIText::wrap)
      .Op("SetText", ArgKind::Text, [](UIText& t, const OpArg& a) { t.text = a.s; });
  registry.Register<UIButton>("UIButton")
      .Field("offset", &UIButton::offset)
      .Field("size", &UIButton::size)
      .Field("fitRect", &UIButton::fitRect);
  // Clip, volume, pitch and loop go through setters instead of member pointers, so a template
  // value takes the same path as a change made from code.
  registry.Register<AudioSource>("AudioSource")
      .Field("clip", FieldKind::Text,
             [](AudioSource& s, const Json& j, const RefResolver*) {
               // Unlike a texture field, an empty name does not clear anything here: the source
               // keeps the clip it had.
               if (j.is_string() && !j.get<std::string>().empty()) s.SetClip(AudioClip::Load(j.get<std::string>()));
             })
      .Field("volume", FieldKind::Float,
             [](AudioSource& s, const Json& j, const RefResolver*) {
               // Whole numbers pass this test too, so 1 works as well as 0.5; a string or null
               // leaves the volume alone.
               if (j.is_number()) s.SetVolume(j.get<float>());
             })
      .Field("pitch", FieldKind::Float,
             [](AudioSource& s, const Json& j, const RefResolver*) {
               if (j.is_number()) s.SetPitch(j.get<float>());
             })
      .Field("loop", FieldKind::Bool,
             [](AudioSource& s, const Json& j, const RefResolver*) {
               // Only true and false count. A 0 or 1 is a number in JSON and is ignored.
               if (j.is_boolean()) s.SetLoop(j.get<bool>());
             })
      .Field("playOnAwake", &AudioSource::playOnAwake)
      .Op("Play", &AudioSource::Play)
      .Op("Stop", &AudioSource::Stop);
}


}  // namespace apsis::engine
