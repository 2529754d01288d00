// Fuzz target: any bytes as one row of the garage table (its fields split at zero bytes, stored as
// they are, as an edited or damaged file can hold them). Listing the garage never fails, and what
// it hands out stays within the limits the cards and pictures rely on.
#include <sqlite3.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/log/log.h"
#include "engine/settings/garage_table.h"
#include "engine/settings/settings_store.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool quiet = (cw::Log::SetConsoleEnabled(false), true);
  (void)quiet;
  std::vector<std::string> fields(8);
  size_t f = 0;
  for (size_t i = 0; i < size; ++i) {
    if (data[i] == 0 && f + 1 < fields.size()) ++f;
    else fields[f].push_back(static_cast<char>(data[i]));
  }
  auto store = cw::SettingsStore::OpenInMemory();
  if (!cw::Garage::Add(*store, {.vehicle = "taxi", .picture = {1}})) return 0;  // makes the table
  sqlite3_stmt* s = nullptr;
  if (sqlite3_prepare_v2(store->database(),
                         "INSERT INTO garage (saved_at, vehicle, paint, sticker, rims, picture, photo, wheels) "
                         "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)",
                         -1, &s, nullptr) == SQLITE_OK) {
    // The first field as a number when it reads as one, else as text: either can be in a file.
    char* end = nullptr;
    const long long at = std::strtoll(fields[0].c_str(), &end, 10);
    if (end && *end == '\0' && !fields[0].empty()) sqlite3_bind_int64(s, 1, at);
    else sqlite3_bind_text(s, 1, fields[0].data(), static_cast<int>(fields[0].size()), SQLITE_TRANSIENT);
    for (int i = 1; i < 8; ++i) {
      if (i == 5) sqlite3_bind_blob(s, 6, fields[5].data(), static_cast<int>(fields[5].size()), SQLITE_TRANSIENT);
      else sqlite3_bind_text(s, i + 1, fields[i].data(), static_cast<int>(fields[i].size()), SQLITE_TRANSIENT);
    }
    sqlite3_step(s);
  }
  sqlite3_finalize(s);
  for (const cw::GarageEntry& e : cw::Garage::List(*store)) {
    for (const std::string* name : {&e.vehicle, &e.paint, &e.sticker, &e.rims})
      if (name->size() > static_cast<size_t>(cw::Garage::kMaxNameBytes) || cw::HasControls(*name)) std::abort();
    if (e.picture.size() > cw::Garage::kMaxPictureBytes) std::abort();
  }
  return 0;
}
