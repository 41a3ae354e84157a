#include "engine/store.hpp"

#include <sqlite3.h>

#include "engine/files.hpp"
#include "engine/log.hpp"

namespace apsis::engine {
namespace {
std::unique_ptr<Store>& MainSlot() {
  static std::unique_ptr<Store> store;
  return store;
}

struct Reset {
  sqlite3_stmt* s;
  ~Reset() {
    sqlite3_reset(s);
    sqlite3_clear_bindings(s);
  }
};

void BindText(sqlite3_stmt* s, int index, std::string_view text) {
  sqlite3_bind_text(s, index, text.data(), int(text.size()), SQLITE_TRANSIENT);
}
}  // namespace

Store::Store(const std::filesystem::path& file) {
  std::error_code ec;
  if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
  Open(file.string());
  persistent_ = db_ != nullptr;
  if (!db_) {
    LogError("Key-value store {} could not be opened; settings are kept for this run only", file.string());
    Open(":memory:");
  }
}

void Store::Open(const std::string& path) {
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                      nullptr) != SQLITE_OK) {
    if (db) LogError("SQLite: {}", sqlite3_errmsg(db));
    sqlite3_close(db);
    return;
  }
  sqlite3_busy_timeout(db, 2000);
  // WAL with full sync: a committed transaction is on disk when COMMIT returns.
  const char* setup =
      "PRAGMA journal_mode=WAL;"
      "PRAGMA synchronous=FULL;"
      "CREATE TABLE IF NOT EXISTS kv (key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID;";
  char* err = nullptr;
  if (sqlite3_exec(db, setup, nullptr, nullptr, &err) != SQLITE_OK) {
    LogError("SQLite: {}", err ? err : "set-up failed");
    sqlite3_free(err);
    sqlite3_close(db);
    return;
  }
  db_ = db;
  get_ = Prepare("SELECT value FROM kv WHERE key = ?1");
  set_ = Prepare("INSERT INTO kv (key, value) VALUES (?1, ?2) ON CONFLICT(key) DO UPDATE SET value = ?2");
  del_ = Prepare("DELETE FROM kv WHERE key = ?1");
  if (!get_ || !set_ || !del_) {
    sqlite3_finalize(get_);
    sqlite3_finalize(set_);
    sqlite3_finalize(del_);
    get_ = set_ = del_ = nullptr;
    sqlite3_close(db_);
    db_ = nullptr;
  }
}

Store::~Store() {
  if (!db_) return;
  Flush();
  sqlite3_finalize(get_);
  sqlite3_finalize(set_);
  sqlite3_finalize(del_);
  sqlite3_close(db_);
}

Store& Store::Main() {
  auto& slot = MainSlot();
  if (!slot) slot = std::make_unique<Store>(files::UserDir() / "store.sqlite3");
  return *slot;
}

void Store::CloseMain() { MainSlot().reset(); }

sqlite3_stmt* Store::Prepare(const char* sql) {
  sqlite3_stmt* s = nullptr;
  if (sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &s, nullptr) != SQLITE_OK) {
    LogError("SQLite: {}", sqlite3_errmsg(db_));
    return nullptr;
  }
  return s;
}

bool Store::Begin() {
  if (!db_) return false;
  if (inTransaction_) return true;
  if (sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) {
    LogError("SQLite: {}", sqlite3_errmsg(db_));
    return false;
  }
  inTransaction_ = true;
  return true;
}

bool Store::Has(std::string_view key) {
  if (!db_) return false;
  Reset r{get_};
  BindText(get_, 1, key);
  return sqlite3_step(get_) == SQLITE_ROW;
}

int64_t Store::GetInt(std::string_view key, int64_t fallback) {
  if (!db_) return fallback;
  Reset r{get_};
  BindText(get_, 1, key);
  if (sqlite3_step(get_) != SQLITE_ROW || sqlite3_column_type(get_, 0) != SQLITE_INTEGER) return fallback;
  return sqlite3_column_int64(get_, 0);
}

std::string Store::GetString(std::string_view key, std::string_view fallback) {
  if (!db_) return std::string(fallback);
  Reset r{get_};
  BindText(get_, 1, key);
  if (sqlite3_step(get_) != SQLITE_ROW || sqlite3_column_type(get_, 0) != SQLITE_TEXT)
    return std::string(fallback);
  auto* text = reinterpret_cast<const char*>(sqlite3_column_text(get_, 0));
  return std::string(text, size_t(sqlite3_column_bytes(get_, 0)));
}

void Store::SetInt(std::string_view key, int64_t value) {
  if (!Begin()) return;
  Reset r{set_};
  BindText(set_, 1, key);
  sqlite3_bind_int64(set_, 2, value);
  if (sqlite3_step(set_) != SQLITE_DONE) LogError("SQLite: {}", sqlite3_errmsg(db_));
}

void Store::SetString(std::string_view key, std::string_view value) {
  if (!Begin()) return;
  Reset r{set_};
  BindText(set_, 1, key);
  BindText(set_, 2, value);
  if (sqlite3_step(set_) != SQLITE_DONE) LogError("SQLite: {}", sqlite3_errmsg(db_));
}

void Store::Delete(std::string_view key) {
  if (!Begin()) return;
  Reset r{del_};
  BindText(del_, 1, key);
  if (sqlite3_step(del_) != SQLITE_DONE) LogError("SQLite: {}", sqlite3_errmsg(db_));
}

void Store::DeleteAll() {
  if (!Begin()) return;
  if (sqlite3_exec(db_, "DELETE FROM kv", nullptr, nullptr, nullptr) != SQLITE_OK)
    LogError("SQLite: {}", sqlite3_errmsg(db_));
}

bool Store::Flush() {
  if (!db_ || !inTransaction_) return db_ != nullptr;
  if (sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
    LogError("Key-value store not saved: {}", sqlite3_errmsg(db_));
    // A busy database keeps the transaction for the next flush; SQLite ends it on worse errors.
    inTransaction_ = sqlite3_get_autocommit(db_) == 0;
    return false;
  }
  inTransaction_ = false;
  return true;
}

}  // namespace apsis::engine
