#pragma once
// The persistent key-value store: integers and strings under text keys, in one SQLite file in the
// user data folder. Writes collect in an open transaction; Flush commits it, so a write that was
// flushed survives a crash right after. Reading an absent key (or one holding the other kind of
// value) gives the caller's default.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace apsis::engine {

class Store {
 public:
  // Opens or creates the file. When that fails the store keeps values in memory for the run and
  // logs an error, so the game still plays.
  explicit Store(const std::filesystem::path& file);
  ~Store();  // flushes
  Store(const Store&) = delete;
  Store& operator=(const Store&) = delete;

  // The program's store, <user data folder>/store.sqlite3, opened on first use.
  static Store& Main();
  // Flushes and closes the program's store; the next Main() opens it again (tests move the folder).
  static void CloseMain();

  bool Has(std::string_view key);
  int64_t GetInt(std::string_view key, int64_t fallback = 0);
  std::string GetString(std::string_view key, std::string_view fallback = {});
  void SetInt(std::string_view key, int64_t value);
  void SetString(std::string_view key, std::string_view value);
  void Delete(std::string_view key);
  void DeleteAll();
  // Commits the writes since the last flush; false (logged) when the disk refused them.
  bool Flush();

  // False when the file could not be opened and values live in memory.
  bool persistent() const { return persistent_; }

 private:
  bool Begin();
  sqlite3_stmt* Prepare(const char* sql);
  void Open(const std::string& path);

  sqlite3* db_ = nullptr;
  bool inTransaction_ = false;
  bool persistent_ = false;
  sqlite3_stmt* get_ = nullptr;
  sqlite3_stmt* set_ = nullptr;
  sqlite3_stmt* del_ = nullptr;
};

}  // namespace apsis::engine
