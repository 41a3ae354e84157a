#pragma once
// The flight scene's own objects, on top of the frame every scene has (Ref, camera, input, menus).
namespace apsis {

class Controller;
class Ref;

// Instantiates data/Templates/Game Scene.json (the controller with its warp speeds, the launch pad,
// the listener, the colour grading) and names its controller in the scene's Ref. Null, with a
// logged line, when the template is missing or has no Controller.
Controller* CreateGameScene(Ref& ref);

}  // namespace apsis
