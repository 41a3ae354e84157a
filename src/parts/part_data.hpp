#pragma once
// PartData: the read-only definition of one kind of part. Its asset name (the definition file's name)
// is the part's identity in blueprints and saves. The file format is described in docs/parts.md.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "orbit/double3.hpp"

namespace apsis {
namespace engine {
class JsonRead;
template <typename T>
class JsonFields;
}  // namespace engine

struct PartData;

// A region of a texture: texture asset name (path under data/Textures without extension) and a
// rectangle in pixels, origin bottom-left. An empty rectangle (w or h 0) means the whole texture.
struct SpriteRef {
  std::string texture;
  float x = 0, y = 0, w = 0, h = 0;
  float borderBottom = 0, borderTop = 0;  // pixels, for three-slice drawing along a spine
  bool empty() const { return texture.empty(); }
};

// An alternative look of a part, given to the sprite meshes named by PartData::Skins::paths.
struct Skin {
  std::string name;
  SpriteRef texture;
  SpriteRef shading;
  SpriteRef icon;
  Color color;
  float scale = 1;
  float tileScale = 1;
  int drawMode = 0;  // a SpriteMesh draw mode: Default 0, Clamp 1, Repeat 2, Stretch 3
};

struct PartDataFields {
  struct Hitbox {
    static constexpr float EdgeOffset = 0.001f;
    // Centre line, bottom to top or top to bottom: x, y a point of the line, z the half width there.
    std::vector<Vector3> hitboxPoints;
    bool hitboxOnly = false;

    // Two vertices per centre-line point, shrunk inwards by EdgeOffset on every side.
    std::vector<Vector2> GetVertices() const;
    // Two triangles per segment: (2i, 2i+1, 2i+2), (2i+1, 2i+2, 2i+3).
    std::vector<int> GetIndices() const;
    static std::vector<Vector2> GetVertices(const std::vector<Vector3>& points);
    static std::vector<int> GetIndices(size_t pointCount);
  };

  struct AttachmentSurface {
    std::string switchName;
    Vector2 size;
    Vector2 start;
    bool fuelFlow = false;
    float surfaceLenght() const { return std::fabs(size.x + size.y); }
  };

  struct SwitchPoint {
    std::string switchName;
    Vector2 position;
    std::string type;
    bool trigger = false;
    bool magnet = false;
  };

  // The authoring list of contact types; any string works at run time.
  static const std::vector<std::string>& TypeList();

  struct DragSurface {
    int surfaceId = -1;
    bool point = false;
    float angleDeg = 0;
    float angleRad = 0;
    float size = 0;
    DragSurface() = default;
    DragSurface(int surfaceId_, bool point_, float angleRad_, float size_)
        : surfaceId(surfaceId_), point(point_), angleRad(angleRad_), size(size_) {}
    bool ShowAngleDeg() const { return surfaceId == -1 && !point; }
  };

  struct Switch {
    struct Variable {
      std::string switchName;
      std::string code;
    };
    struct Output {
      enum class Type { Active = 0, Innactive = 1, SpriteColor = 2, MeshColor = 3, DragSurface = 4, SetMesh = 5,
                        Hitbox = 6, Surface = 7 };
      enum class MeshSetType { Width = 0, PosX = 1, PosY = 2, UVy = 3 };
      std::string code = "t";
      Type type = Type::Active;
      MeshSetType setType = MeshSetType::Width;
      std::vector<int> path;
      Color color;
      int index = 0;
      int hitboxIndex = 0;
    };
    const PartData* parent = nullptr;
    std::vector<Variable> variables;
    std::vector<Output> outputs;
  };

  struct Skins {
    struct Path {
      std::vector<int> path;
    };
    const PartData* parent = nullptr;
    std::vector<std::optional<Skin>> skins;  // index = skin id; an entry may be empty
    std::vector<Path> paths;
  };

  std::string name;  // asset name
  std::string displayName;
  std::string description;
  std::string sceneTemplate;  // template name under data/Templates, without extension; empty = none
  float breakVelocity = 5;
  std::vector<Hitbox> hitbox;
  std::vector<AttachmentSurface> attachmentSurfaces;
  std::vector<SwitchPoint> switchPoints;
  float dragMultiplier = 1;
  std::vector<DragSurface> dragSurfaces;
  Switch switchData;
  Skins skins;
  Vector2 centerOfRotation;
  float depth = 0;
  float pickGridScale = 1;
  bool flip2stickX = false;
  bool flip2stickY = false;
  Vector2 pickOffset{0, 1};
  std::vector<std::string> oldName;
  // The part's stored mass (the player is shown twice it, in tonnes) and its centre of mass in part
  // space: used by the description and the build statistics whenever the scene template's Part does
  // not carry them.
  float mass = 0;
  Vector2 centerOfMass;
};

// Copies and moves keep the back references of switchData and skins pointing at the copy.
struct PartData : PartDataFields {
  PartData() { LinkParents(); }
  PartData(const PartData& o) : PartDataFields(o) { LinkParents(); }
  PartData(PartData&& o) noexcept : PartDataFields(std::move(o)) { LinkParents(); }
  PartData& operator=(const PartData& o) {
    PartDataFields::operator=(o);
    LinkParents();
    return *this;
  }
  PartData& operator=(PartData&& o) noexcept {
    PartDataFields::operator=(std::move(o));
    LinkParents();
    return *this;
  }

  // "质量: " + shown mass + "吨/", each module description line + "/", then description. The mass is the
  // template Part's, else the definition's own.
  // "/" is a line break and "&" a literal slash (Utility::SplitLines).
  std::string GetDescriptionRaw() const;

  // The stored mass of the part: its scene template's Part mass, else the definition's own.
  float StoredMass() const;

  // Rebuilds dragSurfaces from the attachment surfaces, keeping the free (surfaceId -1) faces.
  void TransferSurfaces();

 private:
  void LinkParents() {
    switchData.parent = this;
    skins.parent = this;
  }
};

// The raw description from its pieces: templateMass is the stored mass of the template's Part
// (the player is shown twice it); moduleLines are the description texts of its modules in order.
std::string BuildDescriptionRaw(float templateMass, const std::vector<std::string>& moduleLines,
                                const std::string& description);

// What a part's scene template tells about it without instantiating it: the mass of its Part (when it
// has one) and its modules' description lines. The default reads the template file; the flight code
// installs one that also asks the modules.
struct PartTemplateInfo {
  // An engine module's numbers, for a design's thrust and stages.
  struct Engine {
    float thrust = 0;
    float consumption = 0;      // fuel per second at full throttle
    std::vector<int> interstagePath;
  };
  std::optional<float> mass;
  std::vector<std::string> descriptionLines;
  std::vector<Engine> engines;
  float fuel = 0;          // what its tanks of burnable kinds hold at launch
  bool control = false;    // a control module: the design can be steered
  bool parachute = false;  // a parachute module
  bool separator = false;  // a separator module: the design's stages part here
};
using PartTemplateDescriber = std::optional<PartTemplateInfo> (*)(const std::string& templateName);
void SetPartTemplateDescriber(PartTemplateDescriber describer);
std::optional<PartTemplateInfo> DescribePartTemplate(const std::string& templateName);

// Parses one definition. name is its asset name. Malformed text, or a root that is not an object,
// gives nullopt and a message in *error; missing members keep their defaults, and so do members of
// the wrong kind or values that do not fit: those go to report, or are logged without one.
std::optional<PartData> ParsePartData(std::string_view text, const std::string& name, std::string* error,
                                      engine::JsonRead* report = nullptr);
// Reads one definition file; the asset name is the file name without extension.
std::optional<PartData> LoadPartData(const std::filesystem::path& path, std::string* error,
                                     engine::JsonRead* report = nullptr);

// The definition file's members (all but the name, which is the file's).
const engine::JsonFields<PartData>& JsonFieldsOf(const PartData*);

}  // namespace apsis
