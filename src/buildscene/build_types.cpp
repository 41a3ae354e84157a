/*
 * Registers the build scene's components under the names that layout data uses, and ties their
 * data fields to members. Build registers itself; the picker, its lists and the grid are described
 * here. A field name is part of the data format, so renaming one means changing the layouts as
 * well.
 */
#include "buildscene/build_types.hpp"

#include "buildscene/build.hpp"
#include "buildscene/part_grid.hpp"
#include "buildscene/pick_part_grid.hpp"
#include "engine/registry.hpp"
#include "engine/render/sprite_renderer.hpp"
#include "engine/ui/ui_image.hpp"
#include "engine/ui/ui_rect.hpp"
#include "engine/ui/ui_text.hpp"

namespace apsis {

void RegisterBuildSceneTypes(engine::Registry& registry) {
  Build::RegisterType(registry);
  registry.Register<PickList>("PickList").Field("categoryName", &PickList::categoryName).Field("parts", &PickList::parts);
  registry.Register<PickPartGrid>("PickPartGrid")
      .Field("gridSize", engine::FieldKind::Vec2,
             [](PickPartGrid& g, const engine::Json& j, const engine::RefResolver*) {
               // gridSize holds several values, so a plain member binding does not fit; the data's
               // vector goes into full_value alone.
               engine::field_io::Read(j, g.gridSize.full_value);
             })
      .Field("background", &PickPartGrid::background)
      .Field("borderSize", &PickPartGrid::borderSize)
      .Field("categoryTemplate", &PickPartGrid::categoryTemplate)
      .Field("videoImgTemplate", &PickPartGrid::videoImgTemplate)
      .Field("categoryHolder", &PickPartGrid::categoryHolder)
      .Field("pickList", &PickPartGrid::pickList);
  registry.Register<PartGrid>("PartGrid")
      .Field("gridSize", engine::FieldKind::Vec2,
             [](PartGrid& g, const engine::Json& j, const engine::RefResolver*) {
               // base_value and pc_value keep the 40 by 60 set in the PartGrid constructor.
               engine::field_io::Read(j, g.gridSize.full_value);
             })
      .Field("undoIcon", &PartGrid::undoIcon);
}

}  // namespace apsis
