/*
 * Keeps named shader parameters in a flat list and loads them into GL, together with the blend
 * state, before a draw. Setters go through Slot, which finds or adds an entry; getters go through
 * Find and return a default when there is none. Apply walks the shader's uniforms rather than the
 * stored parameters, so a parameter the shader doesn't declare is kept without effect.
 */
#include "engine/render/material.hpp"
#include "engine/assets.hpp"

#include <epoxy/gl.h>


#include "engine/log.hpp"
#include "engine/render/internal/graphics.hpp"

namespace apsis::engine {

std::shared_ptr<Material> Material::Create(std::string_view shaderName) {
  auto shader = Shader::Find(shaderName);
  if (!shader) return nullptr;
  return Create(std::move(shader));
}

// A null shader is accepted: the material gets an empty name and its Apply returns false.
std::shared_ptr<Material> Material::Create(std::shared_ptr<Shader> shader) {
  auto m = std::make_shared<Material>();
  m->name_ = shader ? shader->name() : std::string();
  m->shader_ = std::move(shader);
  return m;
}

const std::shared_ptr<Material>& Material::Default() {
  // Tried again while missing: a run may point the data folder at the shaders only later.
  static std::shared_ptr<Material> material;
  if (!material) material = Create("sprite");
  return material;
}

std::shared_ptr<Material> Material::Shared(std::string_view shaderName) {
  return Assets().Get<Material>(shaderName, [shaderName] {
    // Going through Default() puts "sprite" on the same object that Default() hands out, so a
    // change made through either is seen by both.
    return shaderName == "sprite" ? Default() : Create(std::string(shaderName));
  });
}

// Parameter values and blend mode are copied, while the shader and the textures stay shared
// through their pointers.
std::shared_ptr<Material> Material::Clone() const { return std::make_shared<Material>(*this); }

// Reuses the entry of that name, so names stay unique. The reference points into params_ and a
// later insertion may move it, so the setters write through it at once.
Material::Param& Material::Slot(std::string_view name, Kind kind) {
  for (auto& p : params_)
    if (p.name == name) {
      p.kind = kind;
      return p;
    }
  params_.push_back({std::string(name), kind, {}, nullptr});
  return params_.back();
}

const Material::Param* Material::Find(std::string_view name) const {
  for (const auto& p : params_)
    if (p.name == name) return &p;
  return nullptr;
}

void Material::SetFloat(std::string_view name, float value) { Slot(name, Kind::Float).value = {value, 0, 0, 0}; }
void Material::SetVector(std::string_view name, Vec4 value) { Slot(name, Kind::Vector).value = value; }
void Material::SetColor(std::string_view name, Color c) { Slot(name, Kind::Vector).value = {c.r, c.g, c.b, c.a}; }
void Material::SetTexture(std::string_view name, std::shared_ptr<Texture> texture) {
  Slot(name, Kind::Texture).texture = std::move(texture);
}

float Material::GetFloat(std::string_view name) const {
  const Param* p = Find(name);
  return p ? p->value.x : 0.0f;
}
Vec4 Material::GetVector(std::string_view name) const {
  const Param* p = Find(name);
  return p ? p->value : Vec4{};
}
Color Material::GetColor(std::string_view name) const {
  const Param* p = Find(name);
  return p ? Color{p->value.x, p->value.y, p->value.z, p->value.w} : Color{};
}
std::shared_ptr<Texture> Material::GetTexture(std::string_view name) const {
  const Param* p = Find(name);
  return p ? p->texture : nullptr;
}
bool Material::HasProperty(std::string_view name) const { return Find(name) != nullptr; }

bool Material::Apply(const Mat4& viewProjection, Texture* mainTexture, Texture* shadeTexture) {
  // The program has to be in use first, because the glUniform calls below write to the current
  // one.
  if (!shader_ || !shader_->Use()) return false;
  // Every uniform is set on every apply: materials sharing a program never see each other's values.
  for (const auto& u : shader_->uniforms()) {
    if (u.location < 0) continue;
    if (u.type == UniformType::Mat4) {
      if (u.name == "uViewProj") glUniformMatrix4fv(u.location, 1, GL_FALSE, viewProjection.m);
      continue;
    }
    const Param* p = Find(u.name);
    if (u.type == UniformType::Sampler) {
      // A passed-in texture wins over the material's own, and white fills in when neither is set,
      // so no sampler keeps a texture left by an earlier draw.
      Texture* t = p && p->texture ? p->texture.get() : Texture::White().get();
      if (mainTexture && u.name == "_MainTex") t = mainTexture;
      if (shadeTexture && u.name == "_ShadeTex") t = shadeTexture;
      t->Bind(u.unit);
      continue;
    }
    const float set[4] = {p ? p->value.x : 0, p ? p->value.y : 0, p ? p->value.z : 0, p ? p->value.w : 0};
    // A stored parameter wins even when it is zero; the shader's defaults count only for names
    // never set.
    const float* v = p ? set : u.defaults;
    switch (u.type) {
      case UniformType::Float: glUniform1f(u.location, v[0]); break;
      case UniformType::Vec2: glUniform2f(u.location, v[0], v[1]); break;
      case UniformType::Vec3: glUniform3f(u.location, v[0], v[1], v[2]); break;
      case UniformType::Vec4: glUniform4f(u.location, v[0], v[1], v[2], v[3]); break;
      default: break;
    }
  }

  switch (blend) {
    case BlendMode::Alpha:
      glEnable(GL_BLEND);
      // Alpha has its own factors so that coverage adds up: 0.5 drawn over 0.5 gives 0.5 + 0.5 *
      // 0.5 = 0.75, where GL_SRC_ALPHA would give 0.5.
      glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
      break;
    case BlendMode::Additive:
      // Light adds colour but no coverage: a picture laid over a background later keeps it.
      glEnable(GL_BLEND);
      glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
      break;
    // Blending is context state that outlives the draw, so it must be switched off explicitly
    // here.
    case BlendMode::Opaque: glDisable(GL_BLEND); break;
  }
  return true;
}

}  // namespace apsis::engine
