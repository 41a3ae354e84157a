#pragma once
// Where the game keeps the files it writes and the files players may edit, all under the user
// data folder (ObjectPath::BasePath()):
//   Saving/Blueprints/            one ".bp" file per saved design
//   Saving/Worlds/<world>/        "Persistant.qks" and "Quicksaves/" with one ".qks" per quicksave
//   Resources/Planet Data/        editable planet definitions
//   Resources/Textures/           editable textures
// The class-level operations of Saving; Saving derives from this so they read Saving::….
#include <string>

#include "save/object_path.hpp"

namespace apsis {

struct SavingPaths {
  // The save folder inside the user data folder.
  static std::string BasePath();
  static ObjectPath BlueprintLocation();
  static ObjectPath WorldSavingLocation();
  static ObjectPath PlanetDataLocation();
  static ObjectPath TextureDataLocation();
};

}  // namespace apsis
