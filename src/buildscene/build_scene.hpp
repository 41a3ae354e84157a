#pragma once
// The build scene's own objects, on top of the frame every scene has (Ref, camera, input, menus).
namespace apsis {

class Build;

// Instantiates data/UI/Build.json: the grid, the picker, the interface and the Build controller.
// Null, with a logged line, when the layout is missing or has no Build.
Build* CreateBuildScene();

}  // namespace apsis
