// Fuzz target: any bytes as a scene file read ahead by a loading screen. It never throws, never
// recurses without end, and names only pictures (a bad file gives nothing).
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/log/log.h"
#include "engine/scene/scene_loader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::filesystem::path file = [] {
    cw::Log::SetConsoleEnabled(false);
    return std::filesystem::temp_directory_path() / ("cw-fuzz-read-ahead-" + std::to_string(getpid()) + ".json");
  }();
  std::ofstream(file, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  for (const std::string& name : cw::SceneLoader::StartPictureFiles(file.string()))
    if (name.size() < 4 || name.compare(name.size() - 4, 4, ".png") != 0) std::abort();
  return 0;
}
