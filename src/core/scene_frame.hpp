#pragma once
// The objects every scene of the game shares. Each scene holds one Ref, which starts before every
// other object of its scene, and the scene's MenuManager.
#include "core/ref.hpp"

namespace apsis {

// Builds the objects every scene shares into the current engine: the Ref, the main camera, the tap
// router and the MenuManager layout (its component types must be registered). The scene's own
// controllers are added after these.
Ref& BuildSceneFrame(Ref::SceneType scene);

}  // namespace apsis
