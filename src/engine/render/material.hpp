#pragma once
// A material: a shader plus named parameters (floats, vectors, colours, textures). Renderers hold
// materials by shared pointer, so a change to a shared material reaches every renderer using it;
// Clone() gives a renderer its own copy.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math.hpp"
#include "engine/render/shader.hpp"
#include "engine/render/texture.hpp"

namespace apsis::engine {

enum class BlendMode { Alpha, Additive, Opaque };

class Material {
 public:
  // Null with a logged line when the shader is missing.
  static std::shared_ptr<Material> Create(std::string_view shaderName);
  static std::shared_ptr<Material> Create(std::shared_ptr<Shader> shader);
  // The shared material of plain sprites and meshes ("sprite" shader).
  static const std::shared_ptr<Material>& Default();
  // One material per shader name shared by everything that names it (templates); null when the
  // shader is missing.
  static std::shared_ptr<Material> Shared(std::string_view shaderName);
  std::shared_ptr<Material> Clone() const;

  void SetFloat(std::string_view name, float value);
  void SetVector(std::string_view name, Vec4 value);
  void SetColor(std::string_view name, Color value);
  void SetTexture(std::string_view name, std::shared_ptr<Texture> texture);
  // Missing parameters read as 0 / (0,0,0,0) / white / null.
  float GetFloat(std::string_view name) const;
  Vec4 GetVector(std::string_view name) const;
  Color GetColor(std::string_view name) const;
  std::shared_ptr<Texture> GetTexture(std::string_view name) const;
  bool HasProperty(std::string_view name) const;

  BlendMode blend = BlendMode::Alpha;
  const std::shared_ptr<Shader>& shader() const { return shader_; }
  const std::string& name() const { return name_; }
  std::string& name() { return name_; }

  // Binds the program, the parameters and the textures; `mainTexture` and `shadeTexture`, when
  // given, take the place of "_MainTex" (a sprite's or a font's texture) and "_ShadeTex". False
  // without a GPU.
  bool Apply(const Mat4& viewProjection, Texture* mainTexture, Texture* shadeTexture = nullptr);

 private:
  enum class Kind { Float, Vector, Texture };
  struct Param {
    std::string name;
    Kind kind;
    Vec4 value;
    std::shared_ptr<Texture> texture;
  };
  Param& Slot(std::string_view name, Kind kind);
  const Param* Find(std::string_view name) const;

  std::shared_ptr<Shader> shader_;
  std::string name_;
  std::vector<Param> params_;
};

}  // namespace apsis::engine
