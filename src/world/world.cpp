/*
 * Turns a world name into a folder on disk and moves whole saves between that folder and memory as
 * text. Writes go through GameSaver::ToText and an atomic file write, or through SaveWriter's
 * background worker for the autosave. Reads of both kinds of save meet in ReadSaveFile. The
 * background writer is shared state, so code that looks at the persistent file waits for it first.
 * A persistent save that fails to parse is renamed out of the way before the caller hears of it,
 * while a bad quicksave stays where it is.
 */
#include "world/world.hpp"

#include <ctime>
#include <filesystem>

#include "core/menu_manager.hpp"
#include "engine/files.hpp"
#include "engine/log.hpp"
#include "save/object_file_utility.hpp"
#include "save/saving_paths.hpp"
#include "world/save_writer.hpp"

namespace apsis {

namespace fs = std::filesystem;

// Constructing a World touches the disk. A folder that cannot be made is only logged, and both
// paths are set regardless, so the failure shows up again at the first write.
World::World(const std::string& name) {
  ObjectPath folder = Saving::WorldLocation(name);
  if (!folder.CreatePath()) engine::LogError("Cannot create the world folder {}", folder.path);
  persistantPath = folder.ToFile(persistantName, false);
  quicksavesPath = folder.CopyObject();
  quicksavesPath.Extend("Quicksaves");
  if (!quicksavesPath.CreatePath()) engine::LogError("Cannot create the quicksave folder {}", quicksavesPath.path);
}

World World::GetWorldByName() { return World("main"); }

std::string World::CleanName(const std::string& name, const std::string& unnamed) {
  std::string cleaned = ObjectFileUtility::Escape(name);
  // The cut comes after escaping, so the limit applies to the text that reaches the file name.
  // Example: 67 three-byte characters are 201 bytes; byte 200 is the last of the 67th character,
  // so the cut steps back to 198 and 66 whole characters stay.
  if (cleaned.size() > kMaxNameBytes) {
    size_t cut = kMaxNameBytes;
    // Back over continuation bytes to the start of the character that does not fit.
    while (cut > 0 && (static_cast<unsigned char>(cleaned[cut]) & 0xC0) == 0x80) --cut;
    cleaned.resize(cut);
  }
  return cleaned.empty() ? unnamed : cleaned;
}

std::optional<GameSaver::Quicksave> World::ReadSaveFile(const ObjectFile& file, std::string* error) {
  std::string why;
  std::optional<std::string> text = file.ReadContent(&why, GameSaver::kMaxFileBytes);
  if (!text) {
    if (error) *error = "the file cannot be read: " + why;
    return std::nullopt;
  }
  return GameSaver::FromText(*text, file.path, error);
}

bool World::WritePersistant(const GameSaver::Quicksave& save) {
  std::string error;
  if (engine::files::WriteTextAtomic(persistantPath.path, GameSaver::ToText(save), 0644, &error)) return true;
  engine::LogError("The world could not be saved: {}", error);
  return false;
}

bool World::UpdatePersistant() { return WritePersistant(GameSaver::Quicksave::CreateQuicksave("Persistant")); }

// Without the wait, a first autosave still being written could be reported as no world at all.
bool World::HasPersistant() const {
  SaveWriter::Main().Wait();
  return persistantPath.Exists();
}

void World::UpdatePersistantInBackground() {
  SaveWriter::Main().Write(persistantPath.path, GameSaver::ToText(GameSaver::Quicksave::CreateQuicksave("Persistant")));
}

std::optional<GameSaver::Quicksave> World::LoadPersistant(Read* read) {
  SaveWriter::Main().Wait();
  auto result = [&](Read r) {
    if (read) *read = r;
  };
  std::error_code ec;
  // symlink_status does not follow links, so a link whose target is gone counts as present and
  // takes the unreadable path instead of passing for a missing world.
  if (!fs::exists(fs::symlink_status(persistantPath.path, ec))) {
    result(Read::Missing);
    return std::nullopt;
  }
  std::string why;
  if (std::optional<GameSaver::Quicksave> save = ReadSaveFile(persistantPath, &why)) {
    result(Read::Loaded);
    return save;
  }
  result(SetAside(why) ? Read::Unreadable : Read::Stuck);
  return std::nullopt;
}

bool World::SetAside(const std::string& why) {
  // Kept under a name that says what it is, so the next autosave cannot write over it.
  char stamp[32];
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  std::strftime(stamp, sizeof stamp, "%Y%m%d_%H%M%S", &local);
  ObjectFile aside = persistantPath;
  aside.SetFileName(std::string("Persistant (unreadable ") + stamp + ")");
  std::error_code ec;
  // A POSIX rename silently replaces an existing target, so a free name has to be found first; two
  // files set aside within one second share the same stamp. Finding none is turned into an error
  // code, so both failures take the branch below.
  if (aside.PreventOverwrite()) fs::rename(persistantPath.path, aside.path, ec);
  else ec = std::make_error_code(std::errc::file_exists);
  if (ec) {
    engine::LogError("The world's save {} cannot be used ({}) nor moved aside ({}): it is left as it is and not "
                     "written again",
                     persistantPath.path, why, ec.message());
    MenuManager::ShowMsg("世界存档无法读取，将不会被覆盖", 6, true);
    return false;
  }
  engine::files::SyncFolder(fs::path(persistantPath.path).parent_path());
  engine::LogError("The world's save cannot be used ({}); it is kept as {}", why, aside.path);
  MenuManager::ShowMsg("世界存档无法读取，已另存，新的世界已开始", 6, true);
  return true;
}

std::vector<std::string> World::GetQuicksavesList() const {
  std::vector<std::string> names;
  // Other files in the folder are skipped, and the names keep the order the folder listing gives
  // them.
  for (const ObjectFile& file : quicksavesPath.FilesAtLocation())
    if (file.GetPathExtention() == kExtension) names.push_back(file.FileName(false));
  return names;
}

std::optional<std::string> World::CreateQuicksave(const std::string& quicksaveName, std::string* error) {
  return CreateQuicksave(quicksaveName, GameSaver::Quicksave::CreateQuicksave(""), error);
}

std::optional<std::string> World::CreateQuicksave(const std::string& quicksaveName, const GameSaver::Quicksave& quicksave,
                                                  std::string* error) {
  const std::string name = CleanName(quicksaveName, kUnnamed);
  // The folder is made again here because it may have been removed since the constructor ran.
  if (!quicksavesPath.CreatePath()) {
    engine::LogError("Cannot create the quicksave folder {}", quicksavesPath.path);
    if (error) *error = "保存失败";
    return std::nullopt;
  }
  ObjectFile file = quicksavesPath.ToFile(name + "." + kExtension, false);
  if (!file.PreventOverwrite()) {
    engine::LogError("Every numbered name of quicksave {} is taken: nothing is written", name);
    if (error) *error = "这个名字的存档太多了，请换一个名字";
    return std::nullopt;
  }
  std::string why;
  if (!engine::files::WriteTextAtomic(file.path, GameSaver::ToText(quicksave), 0644, &why)) {
    engine::LogError("Quicksave {} could not be written: {}", file.path, why);
    if (error) *error = "保存失败";
    return std::nullopt;
  }
  // Cleaning and numbering can both change the name, so callers must use this one, not the one
  // they passed in, to find the save again.
  return file.FileName(false);
}

ObjectFile World::GetQuicksavePath(const std::string& name) const {
  return quicksavesPath.ToFile(name + "." + kExtension, false);
}

std::optional<GameSaver::Quicksave> World::LoadQuickSave(const std::string& name, std::string* error) const {
  // Clearing first lets the caller tell the cases apart: nothing returned with an empty error
  // means a missing file or a refused name.
  if (error) error->clear();
  // A name that escaping would alter is refused rather than cleaned, so a lookup cannot land on a
  // different save than the one named.
  if (ObjectFileUtility::Escape(name) != name || name.empty()) return std::nullopt;
  ObjectFile file = GetQuicksavePath(name);
  if (!file.Exists()) return std::nullopt;
  return ReadSaveFile(file, error);
}

bool World::DeleteQuickSave(const std::string& name) const {
  if (ObjectFileUtility::Escape(name) != name || name.empty()) return false;
  const bool removed = GetQuicksavePath(name).Delete();
  engine::files::SyncFolder(quicksavesPath.path);
  return removed;
}

}  // namespace apsis
