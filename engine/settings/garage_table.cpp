#include "engine/settings/garage_table.h"

#include <sqlite3.h>

#include <ctime>
#include <functional>
#include <set>
#include <string>

#include "engine/log/log.h"
#include "engine/platform/files.h"
#include "engine/platform/process_state.h"
#include "engine/settings/settings_store.h"

namespace cw::Garage {
namespace {

struct SaveHook {
  std::function<void(const char*)> hook;
};
void SaveStep(const char* step) {
  if (const auto& h = ProcessState::Get<SaveHook>("Garage save hook").hook) h(step);
}

constexpr const char* kCreate =
    "CREATE TABLE IF NOT EXISTS garage (id INTEGER PRIMARY KEY AUTOINCREMENT, saved_at INTEGER NOT "
    "NULL, vehicle TEXT NOT NULL, paint TEXT NOT NULL, sticker TEXT NOT NULL, rims TEXT NOT NULL, "
    "picture BLOB NOT NULL, photo TEXT NOT NULL DEFAULT '', wheels TEXT NOT NULL DEFAULT '', "
    "stars INTEGER NOT NULL DEFAULT 0)";
// Columns added after the first release (name, then type and default); a table made before them
// gets them on the next Add, and reads as their default until then.
constexpr std::pair<const char*, const char*> kLaterColumns[] = {
    {"photo", "TEXT NOT NULL DEFAULT ''"}, {"wheels", "TEXT NOT NULL DEFAULT ''"},
    {"stars", "INTEGER NOT NULL DEFAULT 0"}};
constexpr const char* kPhotoDir = "garage";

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

// The columns the table has now.
std::set<std::string> Columns(sqlite3* db) {
  std::set<std::string> out;
  sqlite3_stmt* s = nullptr;
  if (sqlite3_prepare_v2(db, "PRAGMA table_info(garage)", -1, &s, nullptr) == SQLITE_OK)
    while (sqlite3_step(s) == SQLITE_ROW) out.insert(Text(s, 1));
  sqlite3_finalize(s);
  return out;
}

bool AddLaterColumns(sqlite3* db) {
  const std::set<std::string> have = Columns(db);
  for (const auto& [c, type] : kLaterColumns)
    if (!have.count(c) &&
        sqlite3_exec(db, ("ALTER TABLE garage ADD COLUMN " + std::string(c) + " " + type).c_str(),
                     nullptr, nullptr, nullptr) != SQLITE_OK)
      return false;
  return true;
}

// The photo name Add gives the wash `id`: the only one List accepts for it.
std::string PhotoName(int64_t id) { return std::string(kPhotoDir) + "/" + std::to_string(id) + ".png"; }

// "<digits>.png", or the side file of one while it is written: a file Add made.
bool MadeByAdd(const std::string& name) {
  std::string stem = name;
  if (stem.size() > 4 && stem.ends_with(".new")) stem.resize(stem.size() - 4);
  if (stem.size() <= 4 || !stem.ends_with(".png")) return false;
  for (size_t i = 0; i + 4 < stem.size(); ++i)
    if (stem[i] < '0' || stem[i] > '9') return false;
  return true;
}

// Writes the entry's photo as the file of wash `id`; its name (relative to the database's folder),
// or "" with one line saying why it is not kept.
std::string WritePhoto(SettingsStore& store, int64_t id, const GarageEntry& e) {
  const std::string folder = PhotoFolder(store);
  if (!store.persistent() || folder.empty()) {
    Log::Warning("Garage: the settings are kept in memory only; the " + e.vehicle +
                 "'s photo is not kept (its card picture is)");
    return "";
  }
  const std::string name = PhotoName(id);
  std::string error;
  if (!Files::MakeDirectories(folder, &error) ||
      !Files::Write(Files::Join(folder, std::to_string(id) + ".png"),
                    std::string_view(reinterpret_cast<const char*>(e.photo.data()), e.photo.size()), &error)) {
    Log::Error("Garage: the " + e.vehicle + "'s photo could not be written (" + error +
               "); it is kept with its card picture only");
    return "";
  }
  return name;
}

// Removes the photo files Add made that no row names (the oldest past the limit, a save that
// never committed). Other files in the folder are not the garage's to remove.
void RemoveUnnamedPhotos(SettingsStore& store, sqlite3* db) {
  const std::string folder = PhotoFolder(store);
  if (folder.empty() || !Files::IsDirectory(folder)) return;
  std::set<std::string> named;
  sqlite3_stmt* s = nullptr;
  if (sqlite3_prepare_v2(db, "SELECT photo FROM garage", -1, &s, nullptr) != SQLITE_OK) {
    sqlite3_finalize(s);
    return;  // nothing is removed on a doubt
  }
  int rc;
  while ((rc = sqlite3_step(s)) == SQLITE_ROW) named.insert(Text(s, 0));
  sqlite3_finalize(s);
  if (rc != SQLITE_DONE) return;
  for (const std::string& f : Files::ListTree(folder))
    if (MadeByAdd(f) && !named.count(std::string(kPhotoDir) + "/" + f)) Files::Remove(Files::Join(folder, f));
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

void SetSaveStepHook(std::function<void(const char* step)> hook) {
  ProcessState::Get<SaveHook>("Garage save hook").hook = std::move(hook);
}

std::string PhotoFolder(const SettingsStore& store) {
  const std::string& file = store.file();
  if (file.empty()) return "";
  const size_t slash = file.find_last_of("/\\");
  if (slash == std::string::npos) return kPhotoDir;  // a database in the current folder
  return Files::Join(slash == 0 ? "/" : file.substr(0, slash), kPhotoDir);
}

bool Add(SettingsStore& store, GarageEntry e) {
  sqlite3* db = store.database();
  if (!db) {
    Fail(db, "storing the " + e.vehicle);
    return false;
  }
  if (e.savedAt == 0) e.savedAt = static_cast<int64_t>(std::time(nullptr));
  if (sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) {
    Fail(db, "storing the " + e.vehicle);
    return false;
  }
  SaveStep("begun");
  sqlite3_stmt* insert = nullptr;
  bool ok = sqlite3_exec(db, kCreate, nullptr, nullptr, nullptr) == SQLITE_OK && AddLaterColumns(db) &&
            sqlite3_prepare_v2(db,
                               "INSERT INTO garage (saved_at, vehicle, paint, sticker, rims, "
                               "picture, wheels, stars) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)",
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
    BindText(insert, 7, e.wheels);
    sqlite3_bind_int(insert, 8, e.stars >= 0 && e.stars <= 3 ? e.stars : 0);
    ok = sqlite3_step(insert) == SQLITE_DONE;
  }
  sqlite3_finalize(insert);
  if (ok) SaveStep("row written");
  // The photo goes to its file while the row is not yet committed: a row never names a file that
  // is not whole, and a file whose row never commits is removed by a later Add.
  std::string photo;
  if (ok && !e.photo.empty()) {
    const int64_t id = sqlite3_last_insert_rowid(db);
    photo = WritePhoto(store, id, e);
    SaveStep("photo written");
    sqlite3_stmt* update = nullptr;
    if (!photo.empty()) {
      ok = sqlite3_prepare_v2(db, "UPDATE garage SET photo = ?1 WHERE id = ?2", -1, &update, nullptr) == SQLITE_OK;
      if (ok) {
        BindText(update, 1, photo);
        sqlite3_bind_int64(update, 2, id);
        ok = sqlite3_step(update) == SQLITE_DONE;
      }
      sqlite3_finalize(update);
    }
  }
  ok = ok && sqlite3_exec(db,
                          ("DELETE FROM garage WHERE id NOT IN (SELECT id FROM garage ORDER BY id "
                           "DESC LIMIT " +
                           std::to_string(kMaxEntries) + ")")
                              .c_str(),
                          nullptr, nullptr, nullptr) == SQLITE_OK;
  if (ok) SaveStep("trimmed");
  ok = ok && sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
  if (ok) SaveStep("committed");
  if (!ok) {
    Fail(db, "storing the " + e.vehicle);
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
  }
  RemoveUnnamedPhotos(store, db);  // the photos of the rows dropped, or this one's when it failed
  if (ok && store.persistent()) Files::PersistWrites();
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
  // Never more than Add keeps, whatever the file holds. A table from before the photos has no
  // photo or wheels column: its washes read as having neither.
  const std::set<std::string> columns = Columns(db);
  std::string later;
  for (const auto& [c, type] : kLaterColumns)
    later += columns.count(c) ? std::string(", ") + c
                              : std::string(std::string_view(type).find("INTEGER") == 0 ? ", 0" : ", ''");
  if (sqlite3_prepare_v2(db,
                         ("SELECT id, saved_at, vehicle, paint, sticker, rims, picture" + later +
                          " FROM garage ORDER BY id DESC LIMIT " + std::to_string(kMaxEntries))
                             .c_str(),
                         -1, &s, nullptr) != SQLITE_OK) {
    Fail(db, "reading the garage");
    return out;
  }
  int rc;
  size_t bad = 0, badPhoto = 0;
  std::string first, firstPhoto;
  const std::string folder = PhotoFolder(store);
  while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
    if (std::string why = RowProblem(s); !why.empty()) {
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
    if (p) e.picture.assign(p, p + sqlite3_column_bytes(s, 6));
    // The photo and wheels are extras: a damaged one is dropped, the wash is still shown.
    const std::string photo = sqlite3_column_type(s, 7) == SQLITE_TEXT ? Text(s, 7) : std::string("?");
    if (!photo.empty() && (photo != PhotoName(e.id) || folder.empty())) {
      // Only the name Add made for this row is read: never a path from the file itself.
      if (badPhoto++ == 0) firstPhoto = "row " + std::to_string(e.id) + ": \"" + EscapeControls(photo.substr(0, 64)) + "\"";
    } else if (!photo.empty()) {
      e.photoFile = Files::Join(folder, std::to_string(e.id) + ".png");
    }
    if (sqlite3_column_type(s, 8) == SQLITE_TEXT && sqlite3_column_bytes(s, 8) <= kMaxNameBytes &&
        !HasControls(Text(s, 8)))
      e.wheels = Text(s, 8);
    // The stars are an extra too: anything but 1 to 3 reads as none (a card without stars).
    if (sqlite3_column_type(s, 9) == SQLITE_INTEGER && sqlite3_column_int64(s, 9) >= 1 &&
        sqlite3_column_int64(s, 9) <= 3)
      e.stars = sqlite3_column_int(s, 9);
    out.push_back(std::move(e));
  }
  if (rc != SQLITE_DONE) {
    Fail(db, "reading the garage");
    out.clear();
  } else if (bad > 0) {
    Log::Error("Garage: " + std::to_string(bad) + " damaged row" + (bad == 1 ? "" : "s") +
               " left out (first, " + first + ")");
  }
  if (rc == SQLITE_DONE && badPhoto > 0)
    Log::Error("Garage: " + std::to_string(badPhoto) + " photo name" + (badPhoto == 1 ? "" : "s") +
               " the game did not make ignored, their card pictures show instead (first, " + firstPhoto + ")");
  sqlite3_finalize(s);
  return out;
}

}  // namespace cw::Garage
