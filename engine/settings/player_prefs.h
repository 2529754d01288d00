#pragma once
// The game's view of the settings store: free functions on SettingsStore::Current().
//
// With no store installed, reads give their default and the first write after that logs one error
// (later writes stay quiet until a store is installed again); nothing is kept.

#include <string>
#include <string_view>

namespace cw::PlayerPrefs {

std::string GetString(std::string_view key, std::string_view def = {});
int GetInt(std::string_view key, int def = 0);
void SetString(std::string_view key, std::string_view value);
void SetInt(std::string_view key, int value);
bool HasKey(std::string_view key);

}  // namespace cw::PlayerPrefs
