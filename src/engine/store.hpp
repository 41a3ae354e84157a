#pragma once
// The persistent key-value store: integers and strings under text keys, in one SQLite file in the
// user data folder. Writes are kept in memory until Flush commits them in one transaction, so a
// write that was flushed survives a crash right after; a write the disk refused (the file locked
// by another process, read-only, unopenable) stays unflushed, is still what reads see, and goes in
// with the next successful flush. Reading an absent key (or one holding the other kind of value)
// gives the caller's default.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

struct sqlite3;
struct sqlite3_stmt;

namespace apsis::engine {

class Store {
 public:
  // Opens or creates the file. When that fails (logged) the store keeps values in memory and
  // tries the file again at each flush, so the game still plays.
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
  // Commits the writes since the last successful flush, waiting up to lockWaitMs for another
  // process's transaction to end. False when they could not be stored: the reason is logged, kept
  // in lastError() and given in error; the writes stay for the next flush.
  bool Flush(std::string* error = nullptr, int lockWaitMs = kLockWaitMs);
  // Reads the integer under key (fallback when absent), and writes change(value) in the same
  // immediate transaction, so a write by another process in between cannot be lost. Unflushed
  // writes go in first. Gives the value written, or nullopt with the reason when the store
  // refused (nothing is kept then: the caller decides what to do).
  std::optional<int64_t> UpdateInt(std::string_view key, int64_t fallback,
                                   const std::function<int64_t(int64_t)>& change, std::string* error = nullptr);

  // False while the file could not be opened and values live in memory only.
  bool persistent() const { return db_ != nullptr; }
  // Writes that no flush has stored yet.
  bool HasUnflushed() const { return clearAll_ || !pending_.empty(); }
  const std::string& lastError() const { return lastError_; }
  // Forgets the writes no flush has stored (a command that failed leaves nothing behind).
  void DiscardUnflushed();

  static constexpr int kLockWaitMs = 2000;

 private:
  // monostate: a stored value of neither kind (never written by the game).
  using Value = std::variant<std::monostate, int64_t, std::string>;
  bool Open();
  void Close();
  sqlite3_stmt* Prepare(const char* sql);
  // The pending write of key: nullptr when there is none; an empty optional for a deletion.
  const std::optional<Value>* Pending(std::string_view key) const;
  std::optional<Value> Stored(std::string_view key);
  std::optional<Value> Lookup(std::string_view key);
  // Inside a transaction: the pending writes, then clears them from memory only when committed.
  bool WritePending();
  bool Fail(const std::string& why, std::string* error);
  std::optional<int64_t> Commit(std::string_view key, int64_t fallback, const std::function<int64_t(int64_t)>& change,
                                std::string* error, int lockWaitMs);

  std::string file_;
  sqlite3* db_ = nullptr;
  sqlite3_stmt* get_ = nullptr;
  sqlite3_stmt* set_ = nullptr;
  sqlite3_stmt* del_ = nullptr;
  std::map<std::string, std::optional<Value>, std::less<>> pending_;
  bool clearAll_ = false;  // DeleteAll before the pending writes
  std::string lastError_;
};

}  // namespace apsis::engine
