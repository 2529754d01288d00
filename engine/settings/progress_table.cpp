/*
 * Keeps the player's star total, on/off switches and unlocked items in two SQLite tables of the
 * settings database. Each writer checks its arguments first, then runs its statements through one
 * transaction helper that also creates the tables, so a save lands whole or not at all. The
 * readers create nothing and take missing tables as nothing earned or the caller's default. The
 * star total is a row in the same name/value table as the switches, so its name is closed to them.
 */
#include "engine/settings/progress_table.h"

#include <sqlite3.h>

#include <algorithm>
#include <ctime>

#include "engine/log/log.h"
#include "engine/platform/files.h"
#include "engine/platform/process_state.h"
#include "engine/settings/settings_store.h"

namespace cw::Progress {
namespace {

// The key on name is what the ON CONFLICT(name) updates rely on, and UNIQUE on item is what lets a
// repeated unlock be ignored. Ordering by seq gives the unlocks in the order they were earned.
constexpr const char* kCreate =
    "CREATE TABLE IF NOT EXISTS progress (name TEXT PRIMARY KEY, value INTEGER NOT NULL);"
    "CREATE TABLE IF NOT EXISTS unlocks (seq INTEGER PRIMARY KEY AUTOINCREMENT, item TEXT NOT NULL "
    "UNIQUE, way TEXT NOT NULL, at INTEGER NOT NULL)";
// Read spells this row name out in its SQL, so the two must change together.
constexpr const char* kStars = "stars";

struct Hooks {
  std::function<void()> midWrite;
};
Hooks& H() { return ProcessState::Get<Hooks>("Progress"); }

void Fail(sqlite3* db, const std::string& what) {
  Log::Error("Progress: " + what + " failed (" + (db ? sqlite3_errmsg(db) : "no database") + ")");
}

std::string Text(sqlite3_stmt* s, int i) {
  const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(s, i));
  // The byte count is asked for after the text, since fetching the text may convert the value.
  // Using it keeps any zero byte inside the text; a NULL column gives an empty string.
  return t ? std::string(t, static_cast<size_t>(sqlite3_column_bytes(s, i))) : std::string();
}

bool GoodName(const std::string& n) {
  return !n.empty() && n.size() <= kMaxNameBytes && !HasControls(n);
}

// These words are stored in the way column, and Read drops rows holding any other, so changing one
// here would lose existing unlocks.
const char* WayName(Way w) { return w == Way::kAd ? "ad" : "stars"; }

bool TablesExist(sqlite3* db) {
  sqlite3_stmt* s = nullptr;
  if (sqlite3_prepare_v2(db,
                         "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name IN "
                         "('progress', 'unlocks')",
                         -1, &s, nullptr) != SQLITE_OK)
    return false;
  // Both tables must be there; a count of 1 reads the same as none.
  const bool both = sqlite3_step(s) == SQLITE_ROW && sqlite3_column_int(s, 0) == 2;
  sqlite3_finalize(s);
  return both;
}

// Runs `body` between BEGIN and COMMIT (tables made first); rolls back and logs on any failure.
bool Transaction(SettingsStore& store, const std::string& what,
                 const std::function<bool(sqlite3*)>& body) {
  sqlite3* db = store.database();
  if (!db) return Fail(db, what), false;
  // IMMEDIATE takes the write lock at once, so a competing writer makes the save fail here, before
  // any statement of the body has run.
  if (sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK)
    return Fail(db, what), false;
  // The tables are created inside the transaction, so a rollback undoes that too. A body returns
  // false to have all its work undone.
  bool ok = sqlite3_exec(db, kCreate, nullptr, nullptr, nullptr) == SQLITE_OK && body(db);
  ok = ok && sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
  if (!ok) {
    // Logged before the rollback, which would replace the database's error message with its own
    // result.
    Fail(db, what);
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
  } else if (store.persistent()) {
    Files::PersistWrites();
  }
  return ok;
}

// Binds all texts first and then all numbers, counting from ?1, so the SQL must number its
// parameters that way. In InsertUnlock the two texts take ?1 and ?2 and the time takes ?3.
bool Exec(sqlite3* db, const char* sql, const std::vector<std::string>& texts,
          const std::vector<int64_t>& numbers) {
  sqlite3_stmt* s = nullptr;
  if (sqlite3_prepare_v2(db, sql, -1, &s, nullptr) != SQLITE_OK) return false;
  int i = 1;
  for (const auto& t : texts)
    sqlite3_bind_text(s, i++, t.c_str(), static_cast<int>(t.size()), SQLITE_TRANSIENT);
  for (int64_t n : numbers) sqlite3_bind_int64(s, i++, n);
  // A statement that returns a row gives SQLITE_ROW and so counts as failed; this is for writes
  // only.
  const bool ok = sqlite3_step(s) == SQLITE_DONE;
  sqlite3_finalize(s);
  return ok;
}

// An item already unlocked counts as success and keeps its first way and time.
bool InsertUnlock(sqlite3* db, const std::string& item, Way way) {
  return Exec(db, "INSERT OR IGNORE INTO unlocks (item, way, at) VALUES (?1, ?2, ?3)",
              {item, WayName(way)}, {static_cast<int64_t>(std::time(nullptr))});
}

void MidWrite() {
  if (H().midWrite) H().midWrite();
}

}  // namespace

bool State::Unlocked(const std::string& item) const {
  return std::any_of(unlocks.begin(), unlocks.end(), [&](const Unlock& u) { return u.item == item; });
}

State Read(SettingsStore& store) {
  State out;
  sqlite3* db = store.database();
  if (!db || !TablesExist(db)) return out;  // nothing earned yet
  sqlite3_stmt* s = nullptr;
  if (sqlite3_prepare_v2(db, "SELECT value FROM progress WHERE name = 'stars'", -1, &s, nullptr) !=
      SQLITE_OK)
    return Fail(db, "reading the stars"), out;
  if (sqlite3_step(s) == SQLITE_ROW) {
    // SQLite can store another type in an INTEGER column, so the type is checked as well as the
    // range.
    if (sqlite3_column_type(s, 0) == SQLITE_INTEGER && sqlite3_column_int64(s, 0) >= 0)
      out.stars = sqlite3_column_int64(s, 0);
    else
      Log::Error("Progress: the stars are not a whole number of 0 or more; read as 0");
  }
  sqlite3_finalize(s);
  if (sqlite3_prepare_v2(db, "SELECT item, way FROM unlocks ORDER BY seq", -1, &s, nullptr) !=
      SQLITE_OK)
    return Fail(db, "reading the unlocks"), out;
  size_t bad = 0;
  int rc;
  while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
    const std::string item = Text(s, 0), way = Text(s, 1);
    if (sqlite3_column_type(s, 0) != SQLITE_TEXT || !GoodName(item) ||
        (way != "stars" && way != "ad")) {
      ++bad;
      continue;
    }
    out.unlocks.push_back({item, way == "ad" ? Way::kAd : Way::kStars});
  }
  // An error partway is logged, and the unlocks read up to then are still returned.
  if (rc != SQLITE_DONE) Fail(db, "reading the unlocks");
  if (bad > 0)
    Log::Error("Progress: " + std::to_string(bad) + " damaged unlock row" + (bad == 1 ? "" : "s") +
               " left out");
  sqlite3_finalize(s);
  return out;
}

bool AddStars(SettingsStore& store, int stars, const std::vector<std::string>& items) {
  if (stars < 0 || stars > kMaxStarsAtOnce) {
    Log::Error("Progress: " + std::to_string(stars) + " stars at once is out of range; not kept");
    return false;
  }
  // All names are checked before the transaction opens, so one bad name keeps the stars from being
  // added too.
  for (const auto& item : items)
    if (!GoodName(item)) {
      Log::Error("Progress: the item \"" + EscapeControls(item) + "\" is not a name; nothing kept");
      return false;
    }
  return Transaction(store, "keeping " + std::to_string(stars) + " stars", [&](sqlite3* db) {
    // The first save inserts the row and later ones add to it. A negative stored total counts as
    // 0, as it does in Read: with -5 stored, adding 3 gives 3.
    if (!Exec(db,
              "INSERT INTO progress (name, value) VALUES (?1, ?2) ON CONFLICT(name) DO UPDATE "
              "SET value = max(0, value) + excluded.value",
              {kStars}, {stars}))
      return false;
    // Runs with the stars written but the unlocks not yet, the point where a half-done save would
    // show.
    MidWrite();
    for (const auto& item : items)
      if (!InsertUnlock(db, item, Way::kStars)) return false;
    return true;
  });
}

bool UnlockItem(SettingsStore& store, const std::string& item, Way way) {
  if (!GoodName(item)) {
    Log::Error("Progress: the item \"" + EscapeControls(item) + "\" is not a name; not unlocked");
    return false;
  }
  return Transaction(store, "unlocking " + item, [&](sqlite3* db) {
    MidWrite();
    return InsertUnlock(db, item, way);
  });
}

// Gives def when there is no database, table or row, when the name is not valid, and when the
// stored value is not a switch's.
int GetSwitch(SettingsStore& store, const std::string& name, int def) {
  sqlite3* db = store.database();
  if (!db || !TablesExist(db) || !GoodName(name)) return def;
  sqlite3_stmt* s = nullptr;
  if (sqlite3_prepare_v2(db, "SELECT value FROM progress WHERE name = ?1", -1, &s, nullptr) !=
      SQLITE_OK)
    return Fail(db, "reading " + name), def;
  sqlite3_bind_text(s, 1, name.c_str(), static_cast<int>(name.size()), SQLITE_TRANSIENT);
  int value = def;
  if (sqlite3_step(s) == SQLITE_ROW && sqlite3_column_type(s, 0) == SQLITE_INTEGER) {
    const int64_t v = sqlite3_column_int64(s, 0);
    // Only 0 and 1 are switch values; a stored 7 reads as def.
    value = v == 0 || v == 1 ? static_cast<int>(v) : def;
  }
  sqlite3_finalize(s);
  return value;
}

bool SetSwitch(SettingsStore& store, const std::string& name, int value) {
  // Refusing the stars' name keeps a switch from overwriting the total with 0 or 1.
  if (!GoodName(name) || name == kStars || (value != 0 && value != 1)) {
    Log::Error("Progress: \"" + EscapeControls(name) + "\" = " + std::to_string(value) +
               " is not a switch; not kept");
    return false;
  }
  return Transaction(store, "keeping " + name, [&](sqlite3* db) {
    // Unlike the stars, a switch replaces its old value.
    return Exec(db,
                "INSERT INTO progress (name, value) VALUES (?1, ?2) ON CONFLICT(name) DO UPDATE "
                "SET value = excluded.value",
                {name}, {value});
  });
}

// An empty function turns the hook off, as MidWrite tests it before calling.
void SetMidWriteHookForTests(std::function<void()> hook) { H().midWrite = std::move(hook); }

}  // namespace cw::Progress
