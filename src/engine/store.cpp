/*
 * Keeps keyed integers and strings in memory as pending writes and moves them into an SQLite table
 * in one transaction. Reads go through Lookup, which puts pending writes before the file's
 * contents, so callers see their own unflushed changes. Flush and UpdateInt share Commit, which
 * opens the file again if needed, applies the pending writes and forgets them only after COMMIT
 * succeeds. The three prepared statements are reused, so they must be reset after use.
 */
#include "engine/store.hpp"

#include <sqlite3.h>
#include <sys/stat.h>

#include "engine/files.hpp"
#include "engine/log.hpp"

namespace apsis::engine {
namespace {
std::unique_ptr<Store>& MainSlot() {
  static std::unique_ptr<Store> store;
  return store;
}

// Readies a shared statement for its next use on every way out of the scope. A SELECT that is not
// reset keeps its read transaction open, and bindings outlive sqlite3_reset unless cleared.
struct Reset {
  sqlite3_stmt* s;
  ~Reset() {
    sqlite3_reset(s);
    sqlite3_clear_bindings(s);
  }
};

void BindText(sqlite3_stmt* s, int index, std::string_view text) {
  // SQLITE_TRANSIENT makes SQLite copy the text, so the view need not outlive the call.
  sqlite3_bind_text(s, index, text.data(), int(text.size()), SQLITE_TRANSIENT);
}

// Escapes the characters that would end or alter the path part of a URI: "a#b" becomes
// "file:a%23b?immutable=1". The immutable flag makes SQLite read without locks or WAL side files.
std::string ImmutableUri(const std::string& path) {
  std::string uri = "file:";
  for (char c : path) {
    if (c == '%' || c == '?' || c == '#')
      uri += fmt::format("%{:02X}", static_cast<unsigned char>(c));
    else
      uri += c;
  }
  return uri + "?immutable=1";
}

bool IsLink(const std::string& path) {
  struct stat st {};
  // lstat looks at the link itself, where stat would follow it. A path that does not exist counts
  // as no link, so a new store can be created.
  return ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}
}  // namespace

Store::Store(const std::filesystem::path& file) : file_(file.string()) {
  std::error_code ec;
  // The error code is dropped here because a folder that could not be made shows up as a failure
  // in Open.
  if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
  if (!Open()) LogError("Key-value store {} could not be opened ({}); values are kept in memory", file_, lastError_);
}

bool Store::Open() {
  // The store and its side files are never reached through a link: a planted one would make
  // writes land wherever it points.
  for (const char* suffix : {"", "-wal", "-shm", "-journal"})
    if (IsLink(file_ + suffix)) {
      lastError_ = file_ + suffix + " is a link";
      return false;
    }
  sqlite3* db = nullptr;
  const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX | SQLITE_OPEN_NOFOLLOW;
  if (sqlite3_open_v2(file_.c_str(), &db, flags, nullptr) != SQLITE_OK) {
    lastError_ = db ? sqlite3_errmsg(db) : "out of memory";
    sqlite3_close(db);
    return false;
  }
  sqlite3_busy_timeout(db, kLockWaitMs);
  // WAL with full sync: a committed transaction is on disk when COMMIT returns.
  const char* setup =
      "PRAGMA journal_mode=WAL;"
      "PRAGMA synchronous=FULL;"
      "CREATE TABLE IF NOT EXISTS kv (key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID;";
  char* err = nullptr;
  if (sqlite3_exec(db, setup, nullptr, nullptr, &err) != SQLITE_OK) {
    lastError_ = err ? err : sqlite3_errmsg(db);
    // Must be read before the connection is closed. The low byte is the primary code, so extended
    // read-only codes such as 264 (8 + 256) match as well.
    const bool readOnly = (sqlite3_extended_errcode(db) & 0xff) == SQLITE_READONLY;
    sqlite3_free(err);
    sqlite3_close(db);
    db = nullptr;
    // A store the player made read-only can still be read (as it lies on disk: a read-only folder
    // leaves no room for the WAL index); its writes fail when flushed.
    if (!readOnly || sqlite3_open_v2(ImmutableUri(file_).c_str(), &db,
                                     SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_FULLMUTEX |
                                         SQLITE_OPEN_NOFOLLOW,
                                     nullptr) != SQLITE_OK) {
      sqlite3_close(db);
      return false;
    }
    sqlite3_busy_timeout(db, kLockWaitMs);
  }
  db_ = db;
  get_ = Prepare("SELECT value FROM kv WHERE key = ?1");
  set_ = Prepare("INSERT INTO kv (key, value) VALUES (?1, ?2) ON CONFLICT(key) DO UPDATE SET value = ?2");
  del_ = Prepare("DELETE FROM kv WHERE key = ?1");
  if (!get_ || !set_ || !del_) {
    lastError_ = sqlite3_errmsg(db_);
    Close();
    return false;
  }
  return true;
}

// Statements are finalized first because sqlite3_close refuses a connection that still has some.
// Null handles are fine for these calls, so Open can use this after preparing only part of them.
void Store::Close() {
  sqlite3_finalize(get_);
  sqlite3_finalize(set_);
  sqlite3_finalize(del_);
  get_ = set_ = del_ = nullptr;
  sqlite3_close(db_);
  db_ = nullptr;
}

Store::~Store() {
  Flush();
  Close();
}

Store& Store::Main() {
  auto& slot = MainSlot();
  if (!slot) slot = std::make_unique<Store>(files::UserDir() / "store.sqlite3");
  return *slot;
}

void Store::CloseMain() { MainSlot().reset(); }

sqlite3_stmt* Store::Prepare(const char* sql) {
  sqlite3_stmt* s = nullptr;
  if (sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &s, nullptr) != SQLITE_OK) return nullptr;
  return s;
}

// The outer pointer tells "nothing pending" from "pending deletion", which is a pointer to an
// empty optional. It points into pending_, so it must not be kept across changes to the map.
const std::optional<Store::Value>* Store::Pending(std::string_view key) const {
  auto it = pending_.find(key);
  return it == pending_.end() ? nullptr : &it->second;
}

std::optional<Store::Value> Store::Stored(std::string_view key) {
  if (!db_) return std::nullopt;
  Reset r{get_};
  BindText(get_, 1, key);
  if (sqlite3_step(get_) != SQLITE_ROW) return std::nullopt;
  switch (sqlite3_column_type(get_, 0)) {
    case SQLITE_INTEGER:
      return Value(sqlite3_column_int64(get_, 0));
    case SQLITE_TEXT: {
      auto* text = reinterpret_cast<const char*>(sqlite3_column_text(get_, 0));
      // The column's text belongs to SQLite and is gone after the reset, so it is copied while r
      // is still alive. The byte count keeps embedded zero characters.
      return Value(std::string(text, size_t(sqlite3_column_bytes(get_, 0))));
    }
    default:
      return Value(std::monostate{});
  }
}

// The order matters. With a = 1 and b = 2 in the file, DeleteAll followed by SetInt("a", 5) makes
// a read as 5 from the pending writes and b as absent, though the file still holds both.
std::optional<Store::Value> Store::Lookup(std::string_view key) {
  if (const auto* pending = Pending(key)) return *pending;
  if (clearAll_) return std::nullopt;
  return Stored(key);
}

bool Store::Has(std::string_view key) { return Lookup(key).has_value(); }

int64_t Store::GetInt(std::string_view key, int64_t fallback) {
  auto v = Lookup(key);
  return v && std::holds_alternative<int64_t>(*v) ? std::get<int64_t>(*v) : fallback;
}

std::string Store::GetString(std::string_view key, std::string_view fallback) {
  auto v = Lookup(key);
  return v && std::holds_alternative<std::string>(*v) ? std::get<std::string>(*v) : std::string(fallback);
}

void Store::SetInt(std::string_view key, int64_t value) { pending_.insert_or_assign(std::string(key), Value(value)); }

void Store::SetString(std::string_view key, std::string_view value) {
  pending_.insert_or_assign(std::string(key), Value(std::string(value)));
}

void Store::Delete(std::string_view key) { pending_.insert_or_assign(std::string(key), std::nullopt); }

void Store::DeleteAll() {
  // Earlier pending writes are wiped as well; later ones survive, because WritePending empties the
  // table before it applies them.
  pending_.clear();
  clearAll_ = true;
}

bool Store::WritePending() {
  if (clearAll_ && sqlite3_exec(db_, "DELETE FROM kv", nullptr, nullptr, nullptr) != SQLITE_OK) return false;
  for (const auto& [key, value] : pending_) {
    sqlite3_stmt* s = value ? set_ : del_;
    Reset r{s};
    BindText(s, 1, key);
    if (value) {
      if (const auto* i = std::get_if<int64_t>(&*value))
        sqlite3_bind_int64(s, 2, *i);
      else
        BindText(s, 2, std::get<std::string>(*value));
    }
    if (sqlite3_step(s) != SQLITE_DONE) return false;
  }
  return true;
}

// Compares with lastError_ before replacing it. A successful Commit clears lastError_, so the same
// failure is logged again if it returns later.
bool Store::Fail(const std::string& why, std::string* error) {
  // Retries that fail for the same reason say nothing new.
  if (why != lastError_) LogError("Key-value store not saved: {}", why);
  lastError_ = why;
  if (error) *error = why;
  return false;
}

void Store::DiscardUnflushed() {
  pending_.clear();
  clearAll_ = false;
}

bool Store::Flush(std::string* error, int lockWaitMs) {
  if (!HasUnflushed()) return true;
  // Without a change function Commit yields 0, so success is judged by the optional holding a
  // value, not by the number.
  return Commit({}, 0, nullptr, error, lockWaitMs).has_value();
}

std::optional<int64_t> Store::UpdateInt(std::string_view key, int64_t fallback,
                                        const std::function<int64_t(int64_t)>& change, std::string* error) {
  return Commit(key, fallback, change, error, kLockWaitMs);
}

// The pending writes and, when change is given, the update of key, in one immediate transaction.
std::optional<int64_t> Store::Commit(std::string_view key, int64_t fallback,
                                     const std::function<int64_t(int64_t)>& change, std::string* error,
                                     int lockWaitMs) {
  if (!db_ && !Open()) {
    Fail(file_ + " could not be opened: " + lastError_, error);
    return std::nullopt;
  }
  auto abort = [&]() -> std::optional<int64_t> {
    // The message is taken before ROLLBACK, which would replace it. Autocommit is already on when
    // BEGIN failed or SQLite rolled back by itself, and then there is nothing to undo.
    std::string why = sqlite3_errmsg(db_);
    if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    Fail(file_ + ": " + why, error);
    return std::nullopt;
  };
  sqlite3_busy_timeout(db_, lockWaitMs);
  // IMMEDIATE takes the write lock now, so no other process can write between the read of key and
  // its update.
  if (sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) return abort();
  if (!WritePending()) return abort();
  int64_t written = 0;
  if (change) {
    // Read after the pending writes went in: with 5 pending under key and a change that adds 3,
    // this finds 5 and writes 8.
    auto stored = Stored(key);
    written = change(stored && std::holds_alternative<int64_t>(*stored) ? std::get<int64_t>(*stored) : fallback);
    Reset r{set_};
    BindText(set_, 1, key);
    sqlite3_bind_int64(set_, 2, written);
    if (sqlite3_step(set_) != SQLITE_DONE) return abort();
  }
  if (sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) return abort();
  pending_.clear();
  clearAll_ = false;
  lastError_.clear();
  return written;
}

}  // namespace apsis::engine
