// Pictures of stored designs, drawn once by an off-screen camera and read back.
#include <algorithm>

#include "buildscene/build.hpp"
#include "buildscene/part_grid.hpp"
#include "engine/engine.hpp"
#include "engine/log.hpp"
#include "engine/node.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/image.hpp"
#include "engine/render/render_target.hpp"
#include "engine/render/texture.hpp"

namespace apsis {

// Null stands for each failure of RenderPreview alike: unreadable text, no running engine, or no
// icon to draw.
std::shared_ptr<engine::Texture> Build::CreatePreviewIcon(const std::string& jsonData) {
  auto image = RenderPreview(jsonData);
  return image ? engine::Texture::FromImage(std::move(*image), "Preview") : nullptr;
}

std::optional<engine::Image> Build::RenderPreview(const std::string& jsonData) {
  std::string error;
  auto blueprint = Blueprint::Parse(jsonData, &error);
  if (!blueprint) {
    engine::LogInfo("No preview: the design cannot be read: {}", error);
    return std::nullopt;
  }
  engine::Engine* eng = engine::Engine::CurrentOrNull();
  if (!eng) return std::nullopt;
  const PartLookup lookup = LoadedParts();
  Vector2 size;
  // Fills size, which sets the camera distance below. The centre (0, -200) given here must stay
  // equal to the camera's x and y, or the design leaves the picture.
  PartGrid::CenterToPositon(blueprint->parts, size, {0, -200}, lookup);
  std::vector<engine::Node*> icons;
  for (const auto& record : blueprint->parts)
    if (const PartData* def = lookup(record.partName))
      if (engine::Node* icon = PartGrid::LoadIcon(*def, record.orientation, 0, {record.position.x, record.position.y, 0},
                                                  {1, 1, 1}, nullptr, 0, Color{}, false))
        icons.push_back(icon);
  if (icons.empty()) {
    engine::LogInfo("No preview: the design has no part this game knows");
    return std::nullopt;
  }

  // A picture can also be made while no Build exists; it is then 512 pixels square.
  const int pixels = main ? main->previewSize : 512;
  engine::Node* camNode = engine::Node::Create("Preview Camera");
  // The longer side, kept between 1 and 100, sets the distance. A 10 by 20 design puts the camera
  // at z -10.4, where a 90 degree view reaches 10.4 to each side of the centre, just over the 10
  // needed.
  camNode->SetLocalPosition({0, -200, std::clamp(-std::max(size.x, size.y), -100.f, -1.f) * 0.52f});
  auto* camera = camNode->AddComponent<engine::Camera>();
  camera->fieldOfView = 90;  // at 0.52 times the design's size the whole design fits
  camera->backgroundColor = {0, 0, 0, 0};
  camera->targetTexture = engine::RenderTarget::Create(pixels, pixels);
  camera->Render();
  engine::Image image = camera->targetTexture->ReadPixels(3);
  // The icons must live until the pixels are read. They are then removed at once, so that none
  // stays in the running scene.
  for (engine::Node* icon : icons) eng->DestroyImmediate(icon);
  eng->DestroyImmediate(camNode);
  return image;
}

}  // namespace apsis
