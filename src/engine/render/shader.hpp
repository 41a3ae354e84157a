#pragma once
// A named GLSL program from data/Shaders: NAME.frag with NAME.vert, or the shared default.vert when
// the shader has no vertex stage of its own. Sources are GLSL ES 3.00-compatible bodies; the
// version line is added here. Compiled on first use; a broken shader logs its errors and draws
// magenta. A line "//! default NAME x [y z w]" in a source gives a parameter its value for
// materials that do not set it (otherwise 0).
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace apsis::engine {

enum class UniformType { None, Float, Vec2, Vec3, Vec4, Mat4, Sampler };

class Shader {
 public:
  // Cached by name for the run; null with a logged line when no NAME.frag exists.
  static std::shared_ptr<Shader> Find(std::string_view name);
  // From source text (tests, tools).
  static std::shared_ptr<Shader> FromSource(std::string name, std::string vertex, std::string fragment);
  ~Shader();

  const std::string& name() const { return name_; }
  // Binds the program (compiling first); false without a GPU.
  bool Use();
  // Location and type of a uniform of the linked program, -1 / None when absent.
  int Location(std::string_view uniform, UniformType* type = nullptr);
  // Texture unit of a sampler uniform, -1 when absent.
  int SamplerUnit(std::string_view uniform);

  struct Uniform {
    std::string name;
    int location;
    UniformType type;
    int unit;
    float defaults[4];
  };
  // The linked program's uniforms (empty before the first Use()).
  const std::vector<Uniform>& uniforms() const { return uniforms_; }

 private:
  Shader() = default;
  void Build();

  std::string name_;
  std::string vertex_;
  std::string fragment_;
  uint32_t program_ = 0;
  uint32_t generation_ = 0;
  std::vector<Uniform> uniforms_;
};

}  // namespace apsis::engine
