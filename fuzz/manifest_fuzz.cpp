// Fuzz target: any bytes as an asset folder's manifest.json. Opening it never fails the game, and no
// name it lists that could read outside the folder (absolute, "..") is taken into the index.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/log/log.h"
#include "engine/platform/resource_archive.h"
#include "engine/platform/resource_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::filesystem::path dir = [] {
    cw::Log::SetConsoleEnabled(false);
    auto d = std::filesystem::temp_directory_path() / ("cw-fuzz-manifest-" + std::to_string(getpid()));
    std::filesystem::create_directories(d / "Pics");
    std::ofstream(d / "Pics" / "a.png") << "not really a picture";
    return d;
  }();
  std::ofstream(dir / "manifest.json", std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  std::string error;
  auto reader = cw::ResourceReader::OpenFolder(dir.string(), &error);
  if (!reader) return 0;
  for (const std::string& name : reader->names()) {
    if (!cw::archive::NameProblem(name).empty()) std::abort();
    (void)reader->ReadHead(name, 64);
  }
  return 0;
}
