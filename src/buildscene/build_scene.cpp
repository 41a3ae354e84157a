/*
 * Instantiates the Build layout and hands back the controller found on its root node, or logs an
 * error and returns null.
 */
#include "buildscene/build_scene.hpp"

#include "buildscene/build.hpp"
#include "engine/log.hpp"
#include "engine/node.hpp"
#include "engine/ui/ui_layout.hpp"

namespace apsis {

Build* CreateBuildScene() {
  engine::Node* root = engine::InstantiateUILayout("Build");
  Build* build = root ? root->GetComponent<Build>() : nullptr;
  if (!build) engine::LogError("The Build layout has no Build controller; the build scene stays empty");
  return build;
}

}  // namespace apsis
