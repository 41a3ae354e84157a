#pragma once
// A world: one ongoing game in its own folder, with the persistent save the flight scene keeps up
// to date and resumes from, and the player's quicksaves. The game uses the world "main".
//
// The persistent save is the player's world: a file that exists but cannot be read is never taken
// for a missing one. It is moved aside as "Persistant (unreadable <time>).qks", kept, and the
// player is told; until the scene has a world again nothing overwrites it.
#include <optional>
#include <string>
#include <vector>

#include "world/game_saver.hpp"
#include "save/object_file.hpp"
#include "save/saving_paths.hpp"

namespace apsis {

class World {
 public:
  static constexpr const char* persistantName = Saving::kPersistantName;
  static constexpr const char* kExtension = "qks";
  static constexpr const char* kUnnamed = "Unnamed Quicksave";
  // Longest name kept, in bytes, so that "<name> 999.qks" stays within a file name's 255.
  static constexpr size_t kMaxNameBytes = 200;

  // Stuck: unreadable and could not be moved aside, so it must not be written over.
  enum class Read { Loaded, Missing, Unreadable, Stuck };

  ObjectFile persistantPath;
  ObjectPath quicksavesPath;

  explicit World(const std::string& name);
  static World GetWorldByName();

  // Writes the running scene as the persistent save. False (logged) when it could not be written;
  // the old file is then untouched.
  bool UpdatePersistant();
  bool WritePersistant(const GameSaver::Quicksave& save);
  // The autosave: the save and its text are made here, the file is written by SaveWriter::Main()
  // on a worker (a failure is logged there).
  void UpdatePersistantInBackground();
  // The persistent save; nothing when the file is missing or unreadable. An unreadable file is
  // moved aside (see above) and the player told, and `read` says which it was. A write still
  // running in the background is waited for first.
  std::optional<GameSaver::Quicksave> LoadPersistant(Read* read = nullptr);
  // Moves the persistent save aside (a file that cannot be used) and tells the player. False when
  // it could not be moved: it is then left where it is, and must not be written over.
  bool SetAside(const std::string& why);
  // Waits for a write running in the background, like LoadPersistant.
  bool HasPersistant() const;

  std::vector<std::string> GetQuicksavesList() const;
  // Writes a quicksave of the running scene; gives the name written, or nothing (with the message
  // shown to the player in `error`) when all numbered names are taken or writing failed.
  std::optional<std::string> CreateQuicksave(const std::string& quicksaveName, std::string* error = nullptr);
  std::optional<std::string> CreateQuicksave(const std::string& quicksaveName, const GameSaver::Quicksave& quicksave,
                                             std::string* error = nullptr);
  // Nothing when the file is missing or not a save (error set then).
  std::optional<GameSaver::Quicksave> LoadQuickSave(const std::string& name, std::string* error = nullptr) const;
  ObjectFile GetQuicksavePath(const std::string& name) const;
  bool DeleteQuickSave(const std::string& name) const;

  // A name as a file may carry it: cleaned of forbidden characters, cut to kMaxNameBytes at a
  // character boundary, `unnamed` when nothing is left.
  static std::string CleanName(const std::string& name, const std::string& unnamed);

  // The same text file with the whole save read: nothing, with the reason, when it is not one.
  static std::optional<GameSaver::Quicksave> ReadSaveFile(const ObjectFile& file, std::string* error);
};

}  // namespace apsis
