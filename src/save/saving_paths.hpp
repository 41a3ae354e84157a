#pragma once
// Where the game keeps the files it writes and the files players may edit, all under the user
// data folder (ObjectPath::BasePath()):
//   Saving/Blueprints/            one ".bp" file per saved design
//   Saving/Worlds/<world>/        "Persistant.qks" and "Quicksaves/" with one ".qks" per quicksave
//   Resources/Planet Data/        editable planet definitions
//   Resources/Textures/           editable textures
#include <string>

#include "save/object_path.hpp"

namespace apsis::Saving {

// The save folder inside the user data folder.
std::string BasePath();
ObjectPath BlueprintLocation();
ObjectPath WorldSavingLocation();
// A world's folder and, in it, the save the flight scene resumes from.
ObjectPath WorldLocation(const std::string& world);
inline constexpr const char* kPersistantName = "Persistant.qks";
ObjectPath PlanetDataLocation();
ObjectPath TextureDataLocation();

}  // namespace apsis::Saving
