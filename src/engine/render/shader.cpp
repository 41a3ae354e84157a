/*
 * Turns named GLSL sources into linked programs with a table of their uniforms. Find() and
 * FromSource() only gather text, so a Shader can exist without a GPU. The first Use(), Location()
 * or SamplerUnit() with a GPU calls Build(), which compiles, links and fills uniforms_, and it
 * runs again when the context generation has changed. Materials and the renderer rely on the fixed
 * attribute slots and sampler units assigned on the way.
 */
#include "engine/render/shader.hpp"

#include <epoxy/gl.h>

#include <cstdlib>
#include <set>

#include "engine/assets.hpp"
#include "engine/files.hpp"
#include "engine/log.hpp"
#include "engine/render/internal/graphics.hpp"

namespace apsis::engine {

namespace {
// GLSL wants the version line before everything else, so shader bodies must not bring their own.
constexpr const char* kDesktopHeader = "#version 330 core\nprecision highp float;\n";
// ES fragment shaders have no default float precision; highp everywhere keeps the pictures the
// same as on the desktop.
constexpr const char* kEmbeddedHeader =
    "#version 300 es\nprecision highp float;\nprecision highp int;\nprecision highp sampler2D;\n";

// The fallback pair needs nothing but a position and uViewProj, so it can stand in for a shader
// whatever other attributes or parameters that one used.
constexpr const char* kFallbackVertex = R"(
uniform mat4 uViewProj;
in vec3 aPosition;
void main() { gl_Position = uViewProj * vec4(aPosition, 1.0); }
)";
constexpr const char* kFallbackFragment = R"(
out vec4 fragColor;
void main() { fragColor = vec4(1.0, 0.0, 1.0, 1.0); }
)";

GLuint Compile(GLenum stage, const std::string& body, const std::string& name) {
  GLuint s = glCreateShader(stage);
  const char* parts[] = {Graphics::Embedded() ? kEmbeddedHeader : kDesktopHeader, body.c_str()};
  glShaderSource(s, 2, parts, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[2048] = {};
    glGetShaderInfoLog(s, sizeof log, nullptr, log);
    LogError("Shader {} ({}) does not compile: {}", name, stage == GL_VERTEX_SHADER ? "vertex" : "fragment", log);
    glDeleteShader(s);
    return 0;
  }
  return s;
}

GLuint Link(const std::string& vs, const std::string& fs, const std::string& name) {
  // The fragment stage is compiled only after the vertex stage succeeds, so a shader broken in
  // both logs the vertex error first.
  GLuint v = Compile(GL_VERTEX_SHADER, vs, name);
  GLuint f = v ? Compile(GL_FRAGMENT_SHADER, fs, name) : 0;
  if (!v || !f) {
    if (v) glDeleteShader(v);
    return 0;
  }
  GLuint p = glCreateProgram();
  glAttachShader(p, v);
  glAttachShader(p, f);
  // Fixed attribute slots shared with the vertex layout (see renderer.cpp).
  glBindAttribLocation(p, 0, "aPosition");
  glBindAttribLocation(p, 1, "aColor");
  glBindAttribLocation(p, 2, "aUV0");
  glBindAttribLocation(p, 3, "aUV1");
  glBindAttribLocation(p, 4, "aUV2");
  // Attribute slots take effect at link time, so the bindings have to come before this call. Names
  // the shader does not use are ignored.
  glLinkProgram(p);
  // The linked program keeps its attached stages alive; these calls let them go together with it.
  glDeleteShader(v);
  glDeleteShader(f);
  GLint ok = 0;
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[2048] = {};
    glGetProgramInfoLog(p, sizeof log, nullptr, log);
    LogError("Shader {} does not link: {}", name, log);
    glDeleteProgram(p);
    return 0;
  }
  return p;
}

// "//! default NAME x [y z w]" lines of a source.
bool FindDefault(const std::string& source, const std::string& name, float out[4]) {
  // The trailing space keeps a search for uTint from matching a line for uTint2.
  const std::string tag = "//! default " + name + " ";
  auto at = source.find(tag);
  if (at == std::string::npos) return false;
  const char* p = source.c_str() + at + tag.size();
  for (int i = 0; i < 4; ++i) {
    char* end = nullptr;
    float v = std::strtof(p, &end);
    // strtof skips line breaks, so a newline right after the last value must end the loop, or a
    // number on the next line could be taken. "//! default uTint 1 0.5" sets the first two values
    // and leaves the other two as the caller had them.
    if (end == p || *p == '\n') break;
    out[i] = v;
    p = end;
  }
  return true;
}

UniformType TypeOf(GLenum t) {
  switch (t) {
    case GL_FLOAT: return UniformType::Float;
    case GL_FLOAT_VEC2: return UniformType::Vec2;
    case GL_FLOAT_VEC3: return UniformType::Vec3;
    case GL_FLOAT_VEC4: return UniformType::Vec4;
    case GL_FLOAT_MAT4: return UniformType::Mat4;
    case GL_SAMPLER_2D: return UniformType::Sampler;
    default: return UniformType::None;
  }
}
}  // namespace

std::shared_ptr<Shader> Shader::Find(std::string_view name) {
  return Assets().Get<Shader>(name, [name]() -> std::shared_ptr<Shader> {
    const std::string key(name);
    // Names with a slash are refused: shaders lie directly in the Shaders folder.
    if (!files::IsSafeAssetName(key) || key.find('/') != std::string::npos) {
      LogError("Bad shader name \"{}\"", key);
      return nullptr;
    }
    const auto dir = files::DataDir() / "Shaders";
    auto fragment = files::ReadText(dir / (key + ".frag"));
    if (!fragment) {
      static std::set<std::string> reported;  // once per name, not once per frame
      if (reported.insert(key).second) LogError("Missing shader \"{}\"", key);
      return nullptr;
    }
    auto vertex = files::ReadText(dir / (key + ".vert"));
    // The vertex stage falls back in steps: the shader's own file, the shared default.vert, then
    // the built-in source. Only the fragment file is required.
    if (!vertex) vertex = files::ReadText(dir / "default.vert");
    if (!vertex) vertex = kFallbackVertex;
    return FromSource(key, *vertex, *fragment);
  });
}

std::shared_ptr<Shader> Shader::FromSource(std::string name, std::string vertex, std::string fragment) {
  std::shared_ptr<Shader> shader(new Shader());
  shader->name_ = std::move(name);
  shader->vertex_ = std::move(vertex);
  shader->fragment_ = std::move(fragment);
  return shader;
}

Shader::~Shader() {
  if (program_ && Graphics::IsCurrent(generation_)) glDeleteProgram(program_);
}

void Shader::Build() {
  generation_ = Graphics::Generation();
  program_ = Link(vertex_, fragment_, name_);
  // The fallback is stored as the program, so a broken shader is not compiled again on every use.
  if (!program_) program_ = Link(kFallbackVertex, kFallbackFragment, name_ + " (fallback)");
  uniforms_.clear();
  GLint count = 0;
  glGetProgramiv(program_, GL_ACTIVE_UNIFORMS, &count);
  // glUniform1i writes to the program in use, so it must be bound before the loop assigns sampler
  // units.
  glUseProgram(program_);
  int samplerUnit = 0;
  for (GLint i = 0; i < count; ++i) {
    char buf[256];
    GLsizei len = 0;
    GLint size = 0;
    GLenum type = 0;
    glGetActiveUniform(program_, static_cast<GLuint>(i), sizeof buf, &len, &size, &type, buf);
    std::string uname(buf, static_cast<size_t>(len));
    // GL reports an array uniform as "uName[0]"; cutting at the bracket lets callers look it up as
    // "uName".
    if (auto bracket = uname.find('['); bracket != std::string::npos) uname.resize(bracket);
    const int loc = glGetUniformLocation(program_, uname.c_str());
    const UniformType utype = TypeOf(type);
    // Samplers get fixed units in declaration order; materials bind textures to the same units.
    int unit = -1;
    if (utype == UniformType::Sampler) {
      unit = samplerUnit++;
      glUniform1i(loc, unit);
    }
    Uniform u{std::move(uname), loc, utype, unit, {0, 0, 0, 0}};
    // A default in the fragment source wins; the vertex source is searched only when the fragment
    // has none.
    if (!FindDefault(fragment_, u.name, u.defaults)) FindDefault(vertex_, u.name, u.defaults);
    uniforms_.push_back(std::move(u));
  }
}

bool Shader::Use() {
  if (!Graphics::HasGpu()) return false;
  if (!program_ || !Graphics::IsCurrent(generation_)) Build();
  glUseProgram(program_);
  return true;
}

// May build the shader, which leaves its program bound. Without a GPU it returns before writing
// *type, so callers should check the location first.
int Shader::Location(std::string_view uniform, UniformType* type) {
  if (!Graphics::HasGpu()) return -1;
  if (!program_ || !Graphics::IsCurrent(generation_)) Build();
  for (const auto& u : uniforms_)
    if (u.name == uniform) {
      if (type) *type = u.type;
      return u.location;
    }
  if (type) *type = UniformType::None;
  return -1;
}

// Gives -1 for a uniform that exists but is not a sampler, too.
int Shader::SamplerUnit(std::string_view uniform) {
  if (!Graphics::HasGpu()) return -1;
  if (!program_ || !Graphics::IsCurrent(generation_)) Build();
  for (const auto& u : uniforms_)
    if (u.name == uniform) return u.unit;
  return -1;
}

}  // namespace apsis::engine
