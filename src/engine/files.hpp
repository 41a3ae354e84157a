#pragma once
// Application data (shipped, read-only) and the user data folder (saves, player files).
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace apsis::engine::files {

namespace fs = std::filesystem;

// APSIS_DATA_DIR, else a "data" folder beside the program or one of its parents.
fs::path DataDir();
// APSIS_USER_DIR, else $XDG_DATA_HOME/apsis, else ~/.local/share/apsis. Created on first use.
fs::path UserDir();
// Tests and tools point the folders elsewhere at run time.
void SetDataDir(const fs::path& dir);
void SetUserDir(const fs::path& dir);

std::optional<std::string> ReadText(const fs::path& path);
// Writes through a temporary file that is flushed and renamed, so a crash leaves the old file whole.
// mode is the new file's permission bits (0600 for a secret only the player may read).
bool WriteTextAtomic(const fs::path& path, std::string_view text, unsigned mode = 0644);

// Plain files (not folders) directly inside dir, sorted by name; empty when dir is missing.
std::vector<fs::path> ListFiles(const fs::path& dir);
std::vector<fs::path> ListFolders(const fs::path& dir);

}  // namespace apsis::engine::files
