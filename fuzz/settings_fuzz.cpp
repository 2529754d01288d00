// Fuzz target: any bytes as the settings file. Opening never fails the game: a bad file is moved
// aside and the store keeps working, reads give the default or a value, writes read back.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/log/log.h"
#include "engine/settings/settings_store.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::filesystem::path dir = [] {
    cw::Log::SetConsoleEnabled(false);
    auto d = std::filesystem::temp_directory_path() / ("cw-fuzz-settings-" + std::to_string(getpid()));
    std::filesystem::create_directories(d);
    return d;
  }();
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(dir, ec)) std::filesystem::remove(e.path(), ec);
  const auto file = dir / "settings.db";
  std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  {
    auto store = cw::SettingsStore::Open(file);
    (void)store->GetString("npa", "-1");
    (void)store->GetInt("Hand", 0);
    store->SetInt("Hand", 3);
    if (store->GetInt("Hand", 0) != 3) std::abort();  // a write that does not read back is lost
  }
  return 0;
}
