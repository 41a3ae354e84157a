#include "save/saving_paths.hpp"

#include <vector>

namespace apsis::Saving {
namespace {

ObjectPath UnderBase(std::vector<std::string> elements) { return ObjectPath(true, elements); }

}  // namespace

// The user data folder is already the game's own writable folder, so the save folder lives
// inside it rather than beside it.
std::string BasePath() { return "Saving"; }

ObjectPath BlueprintLocation() { return UnderBase({BasePath(), "Blueprints"}); }
ObjectPath WorldSavingLocation() { return UnderBase({BasePath(), "Worlds"}); }
ObjectPath WorldLocation(const std::string& world) { return UnderBase({BasePath(), "Worlds", world}); }
ObjectPath PlanetDataLocation() { return UnderBase({"Resources", "Planet Data"}); }
ObjectPath TextureDataLocation() { return UnderBase({"Resources", "Textures"}); }

}  // namespace apsis::Saving
