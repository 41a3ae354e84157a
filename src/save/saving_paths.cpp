#include "save/saving_paths.hpp"

#include <vector>

namespace apsis {
namespace {

ObjectPath UnderBase(std::vector<std::string> elements) { return ObjectPath(true, elements); }

}  // namespace

// The user data folder is already the game's own writable folder, so the save folder lives
// inside it rather than beside it.
std::string SavingPaths::BasePath() { return "Saving"; }

ObjectPath SavingPaths::BlueprintLocation() { return UnderBase({BasePath(), "Blueprints"}); }
ObjectPath SavingPaths::WorldSavingLocation() { return UnderBase({BasePath(), "Worlds"}); }
ObjectPath SavingPaths::PlanetDataLocation() { return UnderBase({"Resources", "Planet Data"}); }
ObjectPath SavingPaths::TextureDataLocation() { return UnderBase({"Resources", "Textures"}); }

}  // namespace apsis
