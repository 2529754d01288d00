#include "engine/settings/settings_store.h"

#include <sqlite3.h>

#include <algorithm>
#include <climits>
#include <utility>
#include <vector>

#include "engine/log/log.h"
#include "engine/platform/files.h"
#include "engine/platform/paths.h"

namespace cw {
namespace {

// Marks the file as ours ("CWST"), so a foreign SQLite database is never taken for a store.
constexpr int kApplicationId = 0x43575354;
constexpr int kSchemaVersion = 1;
// The value column has no declared type on purpose: SQLite then keeps integers and texts exactly as
// bound ("12" stays text), which is what tells GetInt from GetString.
constexpr const char* kCreateSchema =
    "BEGIN IMMEDIATE;"
    "CREATE TABLE IF NOT EXISTS settings (key TEXT PRIMARY KEY NOT NULL, value);"
    "PRAGMA application_id = 1129796436;"
    "PRAGMA user_version = 1;"
    "COMMIT;";
static_assert(kApplicationId == 1129796436);
static_assert(kSchemaVersion == 1);
// Another copy of the game may hold the file for a moment.
constexpr int kBusyTimeoutMs = 2000;

bool IsCorruption(int rc) {
  int primary = rc & 0xFF;
  return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

std::string Quoted(const std::string& p) { return "\"" + p + "\""; }

std::string Shown(std::string_view key) { return "\"" + std::string(key) + "\""; }

// SQLite binds a null pointer as NULL, and an empty string_view may carry one; "" must stay text.
bool BindText(sqlite3_stmt* stmt, int index, std::string_view text) {
  if (text.size() > 1000000) return false;  // no setting is anywhere near; keeps the int cast exact
  return sqlite3_bind_text(stmt, index, text.empty() ? "" : text.data(),
                           static_cast<int>(text.size()), SQLITE_TRANSIENT) == SQLITE_OK;
}

// Errors that mean the file itself cannot be used any more (as opposed to one bad write).
bool IsFileProblem(int rc) {
  switch (rc & 0xFF) {
    case SQLITE_IOERR:
    case SQLITE_CANTOPEN:
    case SQLITE_READONLY:
    case SQLITE_FULL:
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
    case SQLITE_PERM:
    case SQLITE_PROTOCOL:
    case SQLITE_NOLFS:
      return true;
    default:
      return false;
  }
}

// Runs a single-column query and returns the first column of every row; false with `rc` on error.
bool QueryColumn(sqlite3* db, const char* sql, std::vector<std::string>* out, int* rc) {
  sqlite3_stmt* stmt = nullptr;
  *rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
  if (*rc != SQLITE_OK) return false;
  while ((*rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    const unsigned char* text = sqlite3_column_text(stmt, 0);
    out->emplace_back(text ? reinterpret_cast<const char*>(text) : "");
  }
  sqlite3_finalize(stmt);
  if (*rc != SQLITE_DONE) return false;
  *rc = SQLITE_OK;
  return true;
}

// Picks "<file>.corrupt-<n>" with the lowest free n and moves the file (and any journal beside it,
// which belongs to the bad file and must not be replayed into the fresh one) there.
bool MoveAside(const std::string& file, std::string* aside, std::string* error) {
  for (int n = 1; n < 10000; ++n) {
    std::string candidate = file + ".corrupt-" + std::to_string(n);
    if (Files::Exists(candidate)) continue;
    if (!Files::Rename(file, candidate, error)) return false;
    for (const char* suffix : {"-journal", "-wal", "-shm"}) {
      const std::string side = file + suffix;
      if (!Files::Exists(side)) continue;
      if (!Files::Rename(side, candidate + suffix)) Files::Remove(side);
    }
    *aside = std::move(candidate);
    return true;
  }
  *error = "no free name";
  return false;
}

std::string Ident(std::string_view name) {
  std::string out = "\"";
  for (const char c : name) out += c == '"' ? std::string("\"\"") : std::string(1, c);
  return out + "\"";
}

std::string Text(sqlite3_stmt* s, int column) {
  const unsigned char* t = sqlite3_column_text(s, column);
  return t ? reinterpret_cast<const char*>(t) : "";
}

// Runs `sql` with one text parameter; every row's first column.
std::vector<std::string> Column(sqlite3* db, const std::string& sql, const std::string& arg = {}) {
  std::vector<std::string> out;
  sqlite3_stmt* s = nullptr;
  if (sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr) == SQLITE_OK) {
    if (!arg.empty()) sqlite3_bind_text(s, 1, arg.c_str(), -1, SQLITE_TRANSIENT);
    while (sqlite3_step(s) == SQLITE_ROW) out.push_back(Text(s, 0));
  }
  sqlite3_finalize(s);
  return out;
}

// Carries every table's rows that read back whole from the damaged store `from` (moved aside)
// into the fresh one `to`: generic over the tables, so one added later comes along without a word
// here. A table the fresh store lacks is made from its own CREATE statement (and indexes). Rows
// are read one by one through each table itself, never through an index, and a table stops at
// its first damaged row. Returns a note for the error line.
std::string Salvage(sqlite3* to, const std::string& from_file) {
  sqlite3* from = nullptr;
  if (sqlite3_open_v2(from_file.c_str(), &from, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
    sqlite3_close_v2(from);
    return {};
  }
  // Only a store of ours: a foreign database's tables do not belong in the settings.
  if (Column(from, "PRAGMA application_id") != std::vector<std::string>{std::to_string(kApplicationId)}) {
    sqlite3_close_v2(from);
    return {};
  }
  size_t rows = 0, tables = 0;
  bool whole = true;
  sqlite3_exec(to, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
  sqlite3_stmt* list = nullptr;
  if (sqlite3_prepare_v2(from,
                         "SELECT name, sql FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%' "
                         "ORDER BY rowid",
                         -1, &list, nullptr) == SQLITE_OK) {
    while (sqlite3_step(list) == SQLITE_ROW) {
      const std::string table = Text(list, 0), create = Text(list, 1);
      if (Column(to, "SELECT name FROM sqlite_master WHERE type = 'table' AND name = ?1", table).empty()) {
        if (create.empty() || sqlite3_exec(to, create.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) {
          whole = false;
          continue;
        }
        for (const auto& index : Column(from, "SELECT sql FROM sqlite_master WHERE type = 'index' AND "
                                              "tbl_name = ?1 AND sql IS NOT NULL", table))
          sqlite3_exec(to, index.c_str(), nullptr, nullptr, nullptr);
      }
      // The columns both have, in the damaged one's order.
      const auto have = Column(to, "SELECT name FROM pragma_table_info(?1)", table);
      std::string names, marks;
      int n = 0;
      for (const auto& c : Column(from, "SELECT name FROM pragma_table_info(?1)", table)) {
        if (std::find(have.begin(), have.end(), c) == have.end()) continue;
        names += (n ? ", " : "") + Ident(c);
        marks += (n ? ", ?" : "?") + std::to_string(n + 1);
        ++n;
      }
      if (n == 0) continue;
      sqlite3_stmt* read = nullptr;
      sqlite3_stmt* write = nullptr;
      const std::string select = "SELECT " + names + " FROM " + Ident(table);
      const std::string insert = "INSERT OR IGNORE INTO " + Ident(table) + " (" + names + ") VALUES (" + marks + ")";
      if (sqlite3_prepare_v2(from, select.c_str(), -1, &read, nullptr) == SQLITE_OK &&
          sqlite3_prepare_v2(to, insert.c_str(), -1, &write, nullptr) == SQLITE_OK) {
        ++tables;
        int rc;
        while ((rc = sqlite3_step(read)) == SQLITE_ROW) {
          for (int i = 0; i < n; ++i) sqlite3_bind_value(write, i + 1, sqlite3_column_value(read, i));
          if (sqlite3_step(write) == SQLITE_DONE) ++rows;
          else whole = false;
          sqlite3_reset(write);
        }
        if (rc != SQLITE_DONE) whole = false;
      } else {
        whole = false;
      }
      sqlite3_finalize(read);
      sqlite3_finalize(write);
    }
  } else {
    whole = false;
  }
  sqlite3_finalize(list);
  sqlite3_exec(to, "COMMIT", nullptr, nullptr, nullptr);
  sqlite3_close_v2(from);
  return "; carried over " + std::to_string(rows) + " row" + (rows == 1 ? "" : "s") + " of " +
         std::to_string(tables) + " table" + (tables == 1 ? "" : "s") + " that read back whole" +
         (whole ? "" : " (the rest is lost)");
}

}  // namespace

SettingsStore::SettingsStore(std::string file) : file_(std::move(file)) {}

SettingsStore::~SettingsStore() { Close(); }

void SettingsStore::Close() {
  sqlite3_finalize(get_);
  sqlite3_finalize(put_);
  get_ = put_ = nullptr;
  if (db_ != nullptr) sqlite3_close_v2(db_);
  db_ = nullptr;
}

std::unique_ptr<SettingsStore> SettingsStore::Open(const std::string& file) {
  std::unique_ptr<SettingsStore> store(new SettingsStore(file));
  std::string reason;
  OpenStatus status = store->OpenFile(&reason);
  if (status == OpenStatus::kOk) {
    Files::PersistWrites();  // a new file, or its schema just made (or an index rebuilt)
    if (!store->repaired_.empty())
      Log::Error("Settings: " + Quoted(file) + " had a damaged index (" + store->repaired_ +
                 "); rebuilt it in place, nothing is lost");
    return store;
  }

  if (status == OpenStatus::kInvalid) {
    store->Close();
    const bool damaged = store->damaged_;
    std::string aside;
    std::string move_error;
    if (!MoveAside(file, &aside, &move_error)) {
      std::string note = store->SwitchToMemory(/*keepValues=*/false);
      Log::Error("Settings: " + Quoted(file) + " is not a valid settings store (" + reason +
                 ") and cannot be moved aside (" + move_error +
                 "); keeping settings in memory for this run" + note);
      return store;
    }
    std::string fresh_reason;
    if (store->OpenFile(&fresh_reason) == OpenStatus::kOk) {
      const std::string kept = damaged ? Salvage(store->db_, aside) : std::string();
      Files::PersistWrites();  // the damaged file's move and the fresh store
      Log::Error("Settings: " + Quoted(file) + " is not a valid settings store (" + reason +
                 "); moved it to " + Quoted(aside) + " and started a fresh store" + kept);
      return store;
    }
    store->Close();
    std::string note = store->SwitchToMemory();
    Log::Error("Settings: " + Quoted(file) + " is not a valid settings store (" + reason +
               "); moved it to " + Quoted(aside) + " but cannot create a fresh one (" +
               fresh_reason + "); keeping settings in memory for this run" + note);
    return store;
  }

  // Unavailable: keep what can still be read, but never touch the file again.
  std::string note = store->SwitchToMemory();
  Log::Error("Settings: cannot use " + Quoted(file) + " (" + reason +
             "); keeping settings in memory for this run" + note);
  return store;
}

std::unique_ptr<SettingsStore> SettingsStore::OpenDefault() { return Open(SettingsFilePath()); }

std::unique_ptr<SettingsStore> SettingsStore::OpenInMemory() {
  std::unique_ptr<SettingsStore> store(new SettingsStore({}));
  std::string note = store->SwitchToMemory();
  if (!note.empty()) Log::Error("Settings: cannot create an in-memory store" + note);
  return store;
}

SettingsStore::OpenStatus SettingsStore::OpenFile(std::string* reason) {
  Close();
  repaired_.clear();
  damaged_ = false;
  // A file that is there but empty is no store (a new install has no file at all), unless another
  // copy of the game has just made it and is writing its schema: looked at again under the lock.
  const bool wasEmpty = Files::Size(file_) == std::optional<uint64_t>(0);
  int rc =
      sqlite3_open_v2(file_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (rc != SQLITE_OK) {
    *reason = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
    Close();
    return IsCorruption(rc) ? OpenStatus::kInvalid : OpenStatus::kUnavailable;
  }
  sqlite3_extended_result_codes(db_, 1);
  sqlite3_busy_timeout(db_, kBusyTimeoutMs);

  if (wasEmpty) {
    const bool locked = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
    const bool stillEmpty = Files::Size(file_) == std::optional<uint64_t>(0);
    if (locked) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    if (stillEmpty) {
      *reason = "the file is empty (0 bytes)";
      return OpenStatus::kInvalid;
    }
  }
  bool fresh = false;
  OpenStatus status = Validate(&fresh, reason);
  if (status != OpenStatus::kOk) return status;
  if (sqlite3_db_readonly(db_, "main") == 1) {
    *reason = "the file is read-only";
    return OpenStatus::kUnavailable;
  }
  if (fresh && !CreateSchema(reason)) {
    *reason = "cannot create the settings table: " + *reason;
    return OpenStatus::kUnavailable;
  }
  if (!Prepare()) {
    *reason = std::string("cannot prepare the queries: ") + sqlite3_errmsg(db_);
    return OpenStatus::kUnavailable;
  }
  persistent_ = true;
  return OpenStatus::kOk;
}

SettingsStore::OpenStatus SettingsStore::Validate(bool* fresh, std::string* reason) {
  auto fail = [&](int rc) {
    *reason = sqlite3_errmsg(db_);
    damaged_ = IsCorruption(rc);
    return damaged_ ? OpenStatus::kInvalid : OpenStatus::kUnavailable;
  };
  int rc = SQLITE_OK;
  std::vector<std::string> rows;
  // The full check (the file is a few pages): quick_check misses an index that disagrees with its
  // table, and such a file answers reads by the index and silently loses writes.
  if (!QueryColumn(db_, "PRAGMA integrity_check", &rows, &rc)) return fail(rc);
  if (rows.empty() || rows[0] != "ok") {
    *reason = "integrity check: " + (rows.empty() ? std::string("no result") : rows[0]);
    // An index is made from its table: when only indexes disagree, rebuilding them mends the file
    // with every row kept. Anything else (a damaged table page) still fails the check after it.
    std::vector<std::string> again;
    if (sqlite3_exec(db_, "REINDEX", nullptr, nullptr, nullptr) != SQLITE_OK ||
        !QueryColumn(db_, "PRAGMA integrity_check", &again, &rc) || again != std::vector<std::string>{"ok"}) {
      damaged_ = true;
      return OpenStatus::kInvalid;
    }
    repaired_ = *reason;
  }
  std::vector<std::string> objects, app_id, version;
  if (!QueryColumn(db_, "SELECT name FROM sqlite_master", &objects, &rc) ||
      !QueryColumn(db_, "PRAGMA application_id", &app_id, &rc) ||
      !QueryColumn(db_, "PRAGMA user_version", &version, &rc)) {
    return fail(rc);
  }
  const std::string our_id = std::to_string(kApplicationId);
  if (objects.empty() && app_id == std::vector<std::string>{"0"} &&
      version == std::vector<std::string>{"0"}) {
    *fresh = true;  // a new (or empty) file
    return OpenStatus::kOk;
  }
  if (app_id != std::vector<std::string>{our_id}) {
    *reason = "wrong schema: not a carwash settings file";
    return OpenStatus::kInvalid;
  }
  if (version != std::vector<std::string>{std::to_string(kSchemaVersion)}) {
    *reason = "wrong schema: version " + (version.empty() ? std::string("?") : version[0]);
    return OpenStatus::kInvalid;
  }
  std::vector<std::string> columns;
  if (!QueryColumn(db_, "SELECT name FROM pragma_table_info('settings') ORDER BY cid", &columns,
                   &rc)) {
    return fail(rc);
  }
  if (columns != std::vector<std::string>{"key", "value"}) {
    *reason = "wrong schema: no settings table with columns key, value";
    return OpenStatus::kInvalid;
  }
  return OpenStatus::kOk;
}

bool SettingsStore::CreateSchema(std::string* reason) {
  if (sqlite3_exec(db_, kCreateSchema, nullptr, nullptr, nullptr) == SQLITE_OK) return true;
  // The reason is taken before the rollback, whose own message ("no transaction is active", after
  // a failed BEGIN) would hide it.
  if (reason != nullptr) *reason = sqlite3_errmsg(db_);
  if (sqlite3_get_autocommit(db_) == 0) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
  return false;
}

bool SettingsStore::Prepare() {
  return sqlite3_prepare_v2(db_, "SELECT value FROM settings WHERE key = ?1", -1, &get_, nullptr) ==
             SQLITE_OK &&
         sqlite3_prepare_v2(db_, "INSERT OR REPLACE INTO settings (key, value) VALUES (?1, ?2)", -1,
                            &put_, nullptr) == SQLITE_OK;
}

std::string SettingsStore::SwitchToMemory(bool keepValues) {
  sqlite3_finalize(get_);
  sqlite3_finalize(put_);
  get_ = put_ = nullptr;
  sqlite3* old = db_;
  db_ = nullptr;
  persistent_ = false;

  const std::string none = " (no memory for a store either: nothing is kept)";
  if (sqlite3_open_v2(":memory:", &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
          SQLITE_OK ||
      !CreateSchema(nullptr) || !Prepare()) {
    if (old != nullptr) sqlite3_close_v2(old);
    Close();
    return none;
  }
  std::string note;
  if (old != nullptr && keepValues) {
    // Row by row through the table, never page by page: a damaged page must not come along.
    if (!CopyValues(old)) note = " (the values stored so far could not all be read back)";
  } else if (old != nullptr) {
    note = " (the damaged values are not carried over)";
  }
  if (old != nullptr) sqlite3_close_v2(old);
  return note;
}

bool SettingsStore::CopyValues(sqlite3* from) {
  sqlite3_stmt* rows = nullptr;
  if (sqlite3_prepare_v2(from, "SELECT key, value FROM settings", -1, &rows, nullptr) != SQLITE_OK) {
    sqlite3_finalize(rows);
    // A file that failed before its table was made has nothing to copy.
    return std::string_view(sqlite3_errmsg(from)).find("no such table") != std::string_view::npos;
  }
  bool ok = true;
  int rc;
  while ((rc = sqlite3_step(rows)) == SQLITE_ROW) {
    const int type = sqlite3_column_type(rows, 1);
    if (sqlite3_column_type(rows, 0) != SQLITE_TEXT || (type != SQLITE_TEXT && type != SQLITE_INTEGER))
      continue;  // nothing the store ever wrote
    sqlite3_reset(put_);
    const auto* key = reinterpret_cast<const char*>(sqlite3_column_text(rows, 0));
    const std::string_view k(key ? key : "", static_cast<size_t>(sqlite3_column_bytes(rows, 0)));
    if (!BindText(put_, 1, k) || sqlite3_bind_value(put_, 2, sqlite3_column_value(rows, 1)) != SQLITE_OK ||
        sqlite3_step(put_) != SQLITE_DONE)
      ok = false;
    sqlite3_reset(put_);
  }
  sqlite3_finalize(rows);
  return ok && rc == SQLITE_DONE;
}

bool SettingsStore::FailOver(std::string_view what, int rc, const std::string& reason) {
  if (IsCorruption(rc)) {
    // Damage found in use: the same as damage found at open, the file goes aside and a fresh store
    // takes its place; none of its values is trusted.
    Close();
    std::string aside;
    std::string move_error, fresh_reason;
    if (MoveAside(file_, &aside, &move_error)) {
      if (OpenFile(&fresh_reason) == OpenStatus::kOk) {
        const std::string kept = Salvage(db_, aside);
        Files::PersistWrites();
        Log::Error("Settings: " + std::string(what) + " " + Quoted(file_) + " found it damaged (" +
                   reason + "); moved it to " + Quoted(aside) + " and started a fresh store" + kept);
        return true;
      }
      Close();
      move_error = "moved it to " + Quoted(aside) + " but cannot create a fresh one (" + fresh_reason + ")";
    } else {
      move_error = "cannot move it aside (" + move_error + ")";
    }
    std::string note = SwitchToMemory(/*keepValues=*/false);
    Log::Error("Settings: " + std::string(what) + " " + Quoted(file_) + " found it damaged (" + reason +
               "); " + move_error + "; keeping settings in memory for this run" + note);
    return db_ != nullptr;
  }
  std::string note = SwitchToMemory(/*keepValues=*/true);
  Log::Error("Settings: " + std::string(what) + " " + Quoted(file_) + " failed (" + reason +
             "); keeping settings in memory for this run" + note);
  return db_ != nullptr;
}

SettingsStore::Lookup SettingsStore::Find(std::string_view key, sqlite3_stmt** row) {
  for (int attempt = 0; attempt < 2 && get_ != nullptr; ++attempt) {
    sqlite3_reset(get_);
    if (!BindText(get_, 1, key)) {
      Log::Error("Settings: reading " + Shown(key) + " failed (the key cannot be bound); reading the default");
      return Lookup::kError;
    }
    int rc = sqlite3_step(get_);
    if (rc == SQLITE_ROW) {
      *row = get_;
      return Lookup::kFound;
    }
    std::string reason = sqlite3_errmsg(db_);
    sqlite3_reset(get_);
    if (rc == SQLITE_DONE) return Lookup::kMissing;
    if (!persistent_ || !IsFileProblem(rc)) {
      Log::Error("Settings: reading " + Shown(key) + " failed (" + reason + "); reading the default");
      return Lookup::kError;
    }
    if (!FailOver("reading", rc, reason)) return Lookup::kError;
  }
  return Lookup::kError;
}

bool SettingsStore::Put(std::string_view key, const std::string_view* text, const int* number) {
  for (int attempt = 0; attempt < 2 && put_ != nullptr; ++attempt) {
    sqlite3_reset(put_);
    const bool bound = BindText(put_, 1, key) && (text != nullptr ? BindText(put_, 2, *text)
                                                                  : sqlite3_bind_int(put_, 2, *number) == SQLITE_OK);
    if (!bound) {
      Log::Error("Settings: storing " + Shown(key) + " failed (the key or value cannot be bound: " +
                 sqlite3_errmsg(db_) + "); the old value stays");
      return false;
    }
    int rc = sqlite3_step(put_);
    std::string reason = rc == SQLITE_DONE ? std::string() : sqlite3_errmsg(db_);
    sqlite3_reset(put_);
    if (rc == SQLITE_DONE) {
      if (persistent_) Files::PersistWrites();
      return true;
    }
    if (!persistent_ || !IsFileProblem(rc)) {
      Log::Error("Settings: storing " + Shown(key) + " failed (" + reason + "); the old value stays");
      return false;
    }
    if (!FailOver("writing", rc, reason)) return false;
  }
  return false;
}

std::string SettingsStore::GetString(std::string_view key, std::string_view def) {
  sqlite3_stmt* row = nullptr;
  if (Find(key, &row) != Lookup::kFound) return std::string(def);
  std::string result(def);
  if (sqlite3_column_type(row, 0) == SQLITE_TEXT) {
    if (const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(row, 0))) {
      result.assign(text, static_cast<size_t>(sqlite3_column_bytes(row, 0)));
    }
  } else {
    Log::Error("Settings: " + Shown(key) + " does not hold text; reading the default");
  }
  sqlite3_reset(row);
  return result;
}

int SettingsStore::GetInt(std::string_view key, int def) {
  sqlite3_stmt* row = nullptr;
  if (Find(key, &row) != Lookup::kFound) return def;
  int result = def;
  sqlite3_int64 v = sqlite3_column_int64(row, 0);
  if (sqlite3_column_type(row, 0) != SQLITE_INTEGER) {
    Log::Error("Settings: " + Shown(key) + " does not hold an integer; reading the default");
  } else if (v < INT_MIN || v > INT_MAX) {
    Log::Error("Settings: " + Shown(key) + " holds " + std::to_string(v) +
               ", out of range; reading the default");
  } else {
    result = static_cast<int>(v);
  }
  sqlite3_reset(row);
  return result;
}

bool SettingsStore::HasKey(std::string_view key) {
  sqlite3_stmt* row = nullptr;
  bool found = Find(key, &row) == Lookup::kFound;
  if (found) sqlite3_reset(row);
  return found;
}

void SettingsStore::SetString(std::string_view key, std::string_view value) {
  Put(key, &value, nullptr);
}

void SettingsStore::SetInt(std::string_view key, int value) { Put(key, nullptr, &value); }

}  // namespace cw
