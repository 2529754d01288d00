#pragma once
// The persisted key-value settings store (text and integer values) on SQLite.
//
// - Every read names a default: a missing key, or a key that holds the other type, reads it.
// - Every write is its own committed transaction, so a crash right after it loses nothing.
// - A damaged index (the table itself sound) is rebuilt in place (REINDEX), with one error line.
// - A file that is not a valid store (garbage, truncated, empty, foreign schema, damage REINDEX
//   cannot mend) is moved aside to "<file>.corrupt-<n>" with one error line and a fresh store takes
//   its place; from a damaged store of ours every table's rows that still read back whole (the
//   settings, the garage, any table added since) are carried into the fresh one, row by row.
// - Damage found later, by a read or a write, is handled the same way (never copied into memory).
// - A file that cannot be opened or written logs one error and the store carries on in memory for
//   the rest of the run (with the values it could still read, copied row by row).
// Main thread only. Keys are compared exactly (case-sensitive) and stored literally.

#include <memory>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace cw {

class SettingsStore {
 public:
  // Opens (creating when missing) the store at `file`. Never returns null.
  static std::unique_ptr<SettingsStore> Open(const std::string& file);
  // Opens the player's store, SettingsFilePath() from engine/platform/paths.h.
  static std::unique_ptr<SettingsStore> OpenDefault();
  // A store that is never saved (headless runs and tests of other modules).
  static std::unique_ptr<SettingsStore> OpenInMemory();

  ~SettingsStore();
  SettingsStore(const SettingsStore&) = delete;
  SettingsStore& operator=(const SettingsStore&) = delete;

  std::string GetString(std::string_view key, std::string_view def);
  int GetInt(std::string_view key, int def);
  void SetString(std::string_view key, std::string_view value);
  void SetInt(std::string_view key, int value);
  // True when the key holds a value of either type.
  bool HasKey(std::string_view key);

  // False once the store keeps its values in memory only (opened so, or fell back after an error).
  bool persistent() const { return persistent_; }
  // The file this store was opened on (empty for OpenInMemory()).
  const std::string& file() const { return file_; }

  // The open database (the file's, or memory's after a fall-back), for the tables kept beside the
  // settings (garage_table.h); nullptr when there is none at all.
  sqlite3* database() const { return db_; }

  // The one store the game's PlayerPrefs use. Install(nullptr) removes it.
  static void Install(std::unique_ptr<SettingsStore> store);
  static SettingsStore* Current();

 private:
  enum class OpenStatus { kOk, kInvalid, kUnavailable };

  explicit SettingsStore(std::string file);
  OpenStatus OpenFile(std::string* reason);
  OpenStatus Validate(bool* fresh, std::string* reason);
  // Creates the table in a fresh file; false with the reason (when asked) on failure.
  bool CreateSchema(std::string* reason);
  bool Prepare();
  void Close();
  // Carries on in an in-memory database, with the values copied row by row when `keepValues`;
  // returns a note for the error line when they could not all be copied.
  std::string SwitchToMemory(bool keepValues = true);
  bool CopyValues(sqlite3* from);
  // One error line, then a fresh file (the old one damaged: moved aside) or memory from here on.
  // Returns false when there is no database left at all.
  bool FailOver(std::string_view what, int rc, const std::string& reason);
  enum class Lookup { kMissing, kFound, kError };
  Lookup Find(std::string_view key, sqlite3_stmt** row);
  bool Put(std::string_view key, const std::string_view* text, const int* number);

  std::string file_;
  std::string repaired_;  // what REINDEX mended at the last open, for its line
  bool damaged_ = false;  // the last open found damage (not another schema): rows may be salvaged
  sqlite3* db_ = nullptr;
  sqlite3_stmt* get_ = nullptr;
  sqlite3_stmt* put_ = nullptr;
  bool persistent_ = false;
};

}  // namespace cw
