/*
 * Keeps finished washes as rows in the settings store's own database, over the connection that
 * SettingsStore::database() gives. Add works in one transaction: create the table if needed,
 * insert, trim to kMaxEntries, commit. List first asks whether the table exists, then reads newest
 * first and passes each row through RowProblem before converting it. Failures are logged here;
 * callers see just false, or a shorter or empty list.
 */
#include "engine/settings/garage_table.h"

#include <sqlite3.h>

#include <ctime>
#include <string>

#include "engine/log/log.h"
#include "engine/platform/files.h"
#include "engine/settings/settings_store.h"

namespace cw::Garage {
namespace {

// AUTOINCREMENT keeps SQLite from handing out an id again after its row is deleted, so ordering by
// id is ordering by insertion, even if the clock was changed.
constexpr const char* kCreate =
    "CREATE TABLE IF NOT EXISTS garage (id INTEGER PRIMARY KEY AUTOINCREMENT, saved_at INTEGER NOT "
    "NULL, vehicle TEXT NOT NULL, paint TEXT NOT NULL, sticker TEXT NOT NULL, rims TEXT NOT NULL, "
    "picture BLOB NOT NULL)";

// sqlite3_errmsg describes the latest call on the connection, so this must run before a ROLLBACK
// or another query.
void Fail(sqlite3* db, const std::string& what) {
  Log::Error("Garage: " + what + " failed (" + (db ? sqlite3_errmsg(db) : "no database") + ")");
}

// SQLITE_TRANSIENT makes SQLite take its own copy, so `t` need not live until the statement is
// stepped.
void BindText(sqlite3_stmt* s, int i, const std::string& t) {
  sqlite3_bind_text(s, i, t.c_str(), static_cast<int>(t.size()), SQLITE_TRANSIENT);
}

// The text is fetched before its length because fetching may convert the value, and the length
// must be that of the converted form. NULL gives an empty string.
std::string Text(sqlite3_stmt* s, int i) {
  const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(s, i));
  return t ? std::string(t, static_cast<size_t>(sqlite3_column_bytes(s, i))) : std::string();
}

// Why a row read back is not one Add could have written (the file was edited or damaged), or empty.
// SQLite keeps whatever type a value was given whatever the column says, so each is checked.
std::string RowProblem(sqlite3_stmt* s) {
  static const char* const kColumns[] = {"id", "saved_at", "vehicle", "paint", "sticker", "rims", "picture"};
  // Indexes follow the column order of List's SELECT. Types are checked before values are read,
  // since SQLite leaves the reported type undefined after a conversion.
  for (int i = 0; i < 2; ++i)
    if (sqlite3_column_type(s, i) != SQLITE_INTEGER) return std::string(kColumns[i]) + " is not a whole number";
  for (int i = 2; i < 6; ++i) {
    if (sqlite3_column_type(s, i) != SQLITE_TEXT) return std::string(kColumns[i]) + " is not a text";
    const int n = sqlite3_column_bytes(s, i);
    if (n > kMaxNameBytes)
      return std::string(kColumns[i]) + " is " + std::to_string(n) + " bytes long, more than " +
             std::to_string(kMaxNameBytes);
    if (HasControls(Text(s, i))) return std::string(kColumns[i]) + " holds a control character";
  }
  // Paint, sticker and rims may be empty; the vehicle may not.
  if (sqlite3_column_bytes(s, 2) == 0) return "no vehicle";
  if (sqlite3_column_type(s, 6) != SQLITE_BLOB) return "picture is not a blob";
  if (const int n = sqlite3_column_bytes(s, 6); static_cast<size_t>(n) > kMaxPictureBytes)
    return "a picture of " + std::to_string(n) + " bytes, more than " + std::to_string(kMaxPictureBytes);
  return {};
}

}  // namespace

bool Add(SettingsStore& store, GarageEntry e) {
  sqlite3* db = store.database();
  if (!db) {
    Fail(db, "storing the " + e.vehicle);
    return false;
  }
  if (e.savedAt == 0) e.savedAt = static_cast<int64_t>(std::time(nullptr));
  // IMMEDIATE takes the write lock now, so a busy database fails here, with nothing yet to roll
  // back.
  if (sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) {
    Fail(db, "storing the " + e.vehicle);
    return false;
  }
  sqlite3_stmt* insert = nullptr;
  bool ok = sqlite3_exec(db, kCreate, nullptr, nullptr, nullptr) == SQLITE_OK &&
            sqlite3_prepare_v2(db,
                               "INSERT INTO garage (saved_at, vehicle, paint, sticker, rims, "
                               "picture) VALUES (?1, ?2, ?3, ?4, ?5, ?6)",
                               -1, &insert, nullptr) == SQLITE_OK;
  if (ok) {
    sqlite3_bind_int64(insert, 1, e.savedAt);
    BindText(insert, 2, e.vehicle);
    BindText(insert, 3, e.paint);
    BindText(insert, 4, e.sticker);
    BindText(insert, 5, e.rims);
    // A zero-length blob must still be a blob, not NULL.
    static const uint8_t kNone = 0;
    sqlite3_bind_blob(insert, 6, e.picture.empty() ? &kNone : e.picture.data(),
                      static_cast<int>(e.picture.size()), SQLITE_TRANSIENT);
    ok = sqlite3_step(insert) == SQLITE_DONE;
  }
  sqlite3_finalize(insert);
  // With ids 1 to 50 stored and 51 just added, the inner query keeps 51 down to 2, and row 1 goes.
  ok = ok && sqlite3_exec(db,
                          ("DELETE FROM garage WHERE id NOT IN (SELECT id FROM garage ORDER BY id "
                           "DESC LIMIT " +
                           std::to_string(kMaxEntries) + ")")
                              .c_str(),
                          nullptr, nullptr, nullptr) == SQLITE_OK;
  ok = ok && sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
  if (!ok) {
    Fail(db, "storing the " + e.vehicle);
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
  } else if (store.persistent()) {
    // Reached only after the commit; an in-memory store has no file to persist.
    Files::PersistWrites();
  }
  return ok;
}

std::vector<GarageEntry> List(SettingsStore& store) {
  std::vector<GarageEntry> out;
  sqlite3* db = store.database();
  if (!db) return out;
  // A store that has never kept a wash has no table yet: an empty garage, not an error.
  sqlite3_stmt* s = nullptr;
  if (sqlite3_prepare_v2(
          db, "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = 'garage'", -1, &s,
          nullptr) != SQLITE_OK) {
    Fail(db, "reading the garage");
    return out;
  }
  const bool exists = sqlite3_step(s) == SQLITE_ROW && sqlite3_column_int(s, 0) > 0;
  sqlite3_finalize(s);
  if (!exists) return out;
  // Never more than Add keeps, whatever the file holds.
  if (sqlite3_prepare_v2(db,
                         ("SELECT id, saved_at, vehicle, paint, sticker, rims, picture FROM garage "
                          "ORDER BY id DESC LIMIT " +
                          std::to_string(kMaxEntries))
                             .c_str(),
                         -1, &s, nullptr) != SQLITE_OK) {
    Fail(db, "reading the garage");
    return out;
  }
  int rc;
  size_t bad = 0;
  std::string first;
  while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
    if (std::string why = RowProblem(s); !why.empty()) {
      // Describes the first damaged row and merely counts the rest, so a badly damaged table does
      // not flood the log.
      if (bad++ == 0) first = "row " + EscapeControls(Text(s, 0)) + ": " + why;
      continue;
    }
    GarageEntry e;
    e.id = sqlite3_column_int64(s, 0);
    e.savedAt = sqlite3_column_int64(s, 1);
    e.vehicle = Text(s, 2);
    e.paint = Text(s, 3);
    e.sticker = Text(s, 4);
    e.rims = Text(s, 5);
    const auto* p = static_cast<const uint8_t*>(sqlite3_column_blob(s, 6));
    // SQLite returns a null pointer for a zero-length blob; the picture then stays empty.
    if (p) e.picture.assign(p, p + sqlite3_column_bytes(s, 6));
    out.push_back(std::move(e));
  }
  // Anything but SQLITE_DONE means the reading broke off. The rows so far are dropped, so that a
  // partial list is not taken for the whole garage.
  if (rc != SQLITE_DONE) {
    Fail(db, "reading the garage");
    out.clear();
  } else if (bad > 0) {
    Log::Error("Garage: " + std::to_string(bad) + " damaged row" + (bad == 1 ? "" : "s") +
               " left out (first, " + first + ")");
  }
  sqlite3_finalize(s);
  return out;
}

}  // namespace cw::Garage
