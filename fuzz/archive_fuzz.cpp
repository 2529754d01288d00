// Fuzz target: any bytes as a packed resource archive, opened through the reader the game uses. A
// refused archive says why; an accepted one has only good names and every entry reads back inside
// the file.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "engine/platform/resource_archive.h"
#include "engine/platform/resource_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The reader opens files by name (on a phone, from the package), so the bytes go to a file.
  static const struct Scratch {
    std::string file = "/tmp/cw-archive-fuzz-" + std::to_string(getpid()) + ".pak";
    ~Scratch() { std::remove(file.c_str()); }
  } scratch;
  const std::string& file = scratch.file;
  std::ofstream(file, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data),
                                                                 static_cast<std::streamsize>(size));
  std::string error;
  auto r = cw::ResourceReader::OpenArchive(file, &error);
  if (!r) {
    if (error.empty()) std::abort();
    return 0;
  }
  for (const auto& name : r->names()) {
    if (!cw::archive::NameProblem(name).empty()) std::abort();
    auto bytes = r->Read(name, &error);
    if (!bytes) std::abort();  // the index said it is inside the file
    if (bytes->size() > size) std::abort();
  }
  return 0;
}
