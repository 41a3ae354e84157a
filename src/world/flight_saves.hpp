#pragma once
// The flight scene's use of the world "main": resume on start, load around a new launch, and the
// autosave of the persistent save.
namespace apsis {

class Controller;

// Fills the controller's save hooks. While the world's save is one that could not be used and
// could not be moved aside, the autosave writes nothing.
void InstallSaveHooks(Controller& controller);

// The world "main"'s persistent save can be read and names a controlled vessel.
bool WorldHasMainVessel();

}  // namespace apsis
