// Fuzz target: any bytes as the ad test panel's script of presses. Reading it never fails the game.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/log/log.h"
#include "game/ads/ad_test_script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::filesystem::path file = [] {
    cw::Log::SetConsoleEnabled(false);
    return std::filesystem::temp_directory_path() / ("cw-fuzz-ad-test-" + std::to_string(getpid()) + ".json");
  }();
  std::ofstream(file, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  std::vector<AdTestScript::Step> steps;
  (void)AdTestScript::Read(file.string(), steps);
  return 0;
}
