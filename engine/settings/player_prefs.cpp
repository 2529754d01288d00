/*
 * Holds the one installed settings store and forwards the game's reads and writes to it. Reads go
 * through SettingsStore::Current(), writes through StoreForWrite, which also does the one-time
 * error report. Both use the state returned by I(), so a newly installed store serves the very
 * next call.
 */
#include "engine/settings/player_prefs.h"

#include "engine/log/log.h"
#include "engine/platform/process_state.h"
#include "engine/settings/settings_store.h"

namespace cw {
namespace {

// The store the run writes to, and one error per stretch without one, not one per write.
struct Installed {
  std::unique_ptr<SettingsStore> store;
  bool missingReported = false;
};
Installed& I() { return ProcessState::Get<Installed>("Settings store"); }

SettingsStore* StoreForWrite(std::string_view key) {
  SettingsStore* store = I().store.get();
  if (store == nullptr && !I().missingReported) {
    I().missingReported = true;
    Log::Error("PlayerPrefs: no settings store installed; \"" + std::string(key) +
               "\" and later writes are not saved");
  }
  return store;
}

}  // namespace

// The previous store is destroyed here, so pointers obtained earlier from Current() are no longer
// valid. Passing null uninstalls the store, and clearing the flag lets that new stretch log its
// own error.
void SettingsStore::Install(std::unique_ptr<SettingsStore> store) {
  I().store = std::move(store);
  I().missingReported = false;
}

SettingsStore* SettingsStore::Current() { return I().store.get(); }

namespace PlayerPrefs {

std::string GetString(std::string_view key, std::string_view def) {
  SettingsStore* store = SettingsStore::Current();
  return store ? store->GetString(key, def) : std::string(def);
}

int GetInt(std::string_view key, int def) {
  SettingsStore* store = SettingsStore::Current();
  return store ? store->GetInt(key, def) : def;
}

void SetString(std::string_view key, std::string_view value) {
  if (SettingsStore* store = StoreForWrite(key)) store->SetString(key, value);
}

void SetInt(std::string_view key, int value) {
  if (SettingsStore* store = StoreForWrite(key)) store->SetInt(key, value);
}

bool HasKey(std::string_view key) {
  SettingsStore* store = SettingsStore::Current();
  return store != nullptr && store->HasKey(key);
}

}  // namespace PlayerPrefs
}  // namespace cw
