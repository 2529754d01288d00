#pragma once
// One source of the game's resources: a packed archive (resource_archive.h) or a folder, read
// through SDL's file I/O, so the same code reads from disk, from an Android app package and from a
// browser's preloaded files. What a source holds is known from its index alone, never by probing:
// an archive's own index, or a folder's manifest.json (written by the asset build; every list in
// it with "file" entries, plus "files"). A folder without a manifest (a test's loose fixture
// folder) is indexed by listing it once when it is opened; that needs a real file system.
//
//   std::string error;
//   auto pak = ResourceReader::Open("assets.pak", &error);   // a folder path works the same
//   if (pak && pak->Contains("scenes/start.json")) auto text = pak->Read("scenes/start.json");

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace cw {

class ResourceReader {
 public:
  // An archive when `location` is a file, a folder otherwise. nullptr with `error` set when it
  // cannot be read or its index is bad.
  static std::unique_ptr<ResourceReader> Open(const std::string& location, std::string* error);
  static std::unique_ptr<ResourceReader> OpenArchive(const std::string& file, std::string* error);
  static std::unique_ptr<ResourceReader> OpenFolder(const std::string& dir, std::string* error);

  bool Contains(std::string_view name) const;
  // The resource's bytes; nullopt with `error` set when it is not in the index or cannot be read.
  std::optional<std::string> Read(std::string_view name, std::string* error = nullptr) const;
  // At most the first `limit` bytes of it (a picture's header without reading the whole file).
  std::optional<std::string> ReadHead(std::string_view name, size_t limit, std::string* error = nullptr) const;
  // Every name in the index, sorted.
  std::vector<std::string> names() const;
  const std::string& location() const { return location_; }
  bool archive() const { return archive_; }

 private:
  struct Span {
    uint64_t offset = 0, size = 0;
  };
  ResourceReader() = default;
  std::string location_;
  bool archive_ = false;
  std::map<std::string, Span, std::less<>> index_;  // archive: where; folder: names only
  mutable std::mutex mu_;
};

// Where the shipped resources sit: the folder of the executable on a desktop ("" on Android,
// where relative names read the app package), with a trailing separator when not empty.
std::string ResourceBaseFolder();

// Where the game reads its resources from when not told: "assets.pak" in the base folder when it
// is there (always on Android, where the package holds it), else the "assets" folder there.
std::string DefaultResourceLocation();

}  // namespace cw
