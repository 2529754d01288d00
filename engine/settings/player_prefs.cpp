#include "engine/settings/player_prefs.h"

#include "engine/log/log.h"
#include "engine/settings/settings_store.h"

namespace cw {
namespace {

std::unique_ptr<SettingsStore>& Installed() {
  static std::unique_ptr<SettingsStore> store;
  return store;
}

// One error per stretch without a store, not one per write.
bool g_missing_store_reported = false;

SettingsStore* StoreForWrite(std::string_view key) {
  SettingsStore* store = Installed().get();
  if (store == nullptr && !g_missing_store_reported) {
    g_missing_store_reported = true;
    Log::Error("PlayerPrefs: no settings store installed; \"" + std::string(key) +
               "\" and later writes are not saved");
  }
  return store;
}

}  // namespace

void SettingsStore::Install(std::unique_ptr<SettingsStore> store) {
  Installed() = std::move(store);
  g_missing_store_reported = false;
}

SettingsStore* SettingsStore::Current() { return Installed().get(); }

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
