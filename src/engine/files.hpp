#pragma once
// Application data (shipped, read-only) and the user data folder (saves, player files).
#include <cstddef>
#include <filesystem>
#include <optional>
#include <span>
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

// The most a whole-file read takes unless its format names a smaller limit.
inline constexpr size_t kMaxReadBytes = size_t(16) << 20;

// The whole content (bytes, no text conversion) of a regular file, links followed. A folder, FIFO,
// device or socket is refused without waiting on it, and so is a file above maxBytes; nullopt
// then, with the reason ("not a regular file", "larger than 1 MiB", the system's message) in error.
std::optional<std::string> ReadText(const fs::path& path, std::string* error = nullptr,
                                    size_t maxBytes = kMaxReadBytes);
// Replaces path with text: written to a new, exclusively created temporary file beside it (never
// through a link), synced, renamed over path and the folder synced, so a crash leaves the old file
// or the new one, whole. A link at path is replaced, not followed. False with the reason in error
// (also logged) when anything failed; the old file is then untouched. mode is the new file's
// permission bits (0600 for a secret only the player may read).
bool WriteTextAtomic(const fs::path& path, std::string_view text, unsigned mode = 0644,
                     std::string* error = nullptr);

// Puts a folder's entries (a rename, a removal) on the disk; false when that failed.
bool SyncFolder(const fs::path& dir);

// "1 MiB", "512 KiB", "300 bytes": sizes in messages.
std::string SizeText(size_t bytes);

// Asset names ("Parts/Tank") come from data files players may edit: they must stay inside their
// folder, so empty parts, ".", "..", absolute paths, backslashes and NUL are refused.
bool IsSafeAssetName(std::string_view name);

// data/<folder>/<name><ext> for the first extension that exists. Null, with a logged line naming
// the kind of asset ("texture"), when the name is not safe or no such file exists.
std::optional<fs::path> FindAsset(std::string_view kind, std::string_view folder, std::string_view name,
                                  std::span<const char* const> extensions);

// Plain files (not folders) directly inside dir, sorted by name; empty when dir is missing.
std::vector<fs::path> ListFiles(const fs::path& dir);
std::vector<fs::path> ListFolders(const fs::path& dir);

}  // namespace apsis::engine::files
