// Fuzz target: any bytes as user-dirs.dirs. The pictures folder taken from it is absolute and not
// home itself, or none at all.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/platform/paths.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::filesystem::path home = "/home/player";
  const auto dir = cw::PicturesDirFromUserDirs(std::string_view(reinterpret_cast<const char*>(data), size), home);
  if (!dir.empty() && (!dir.is_absolute() || dir == home)) std::abort();
  return 0;
}
