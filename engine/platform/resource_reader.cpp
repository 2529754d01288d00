/*
 * Serves named resources from a packed archive or a folder behind one index. Opening builds and
 * checks that index, and a reader is handed out only once this has succeeded; reads consult it
 * first, so a name outside it never reaches the file system. Archive entries carry an offset and
 * size, while folder entries leave both zero and rely on the file itself. No handle stays open
 * between calls: each read opens its source again, and archive reads take turns under a mutex.
 */
#include "engine/platform/resource_reader.h"

#include <algorithm>
#include <cstdint>

#include <SDL2/SDL.h>

#include <nlohmann/json.hpp>

#include "engine/log/log.h"
#include "engine/platform/files.h"
#include "engine/platform/platform.h"
#include "engine/platform/resource_archive.h"

namespace cw {

// A path that does not exist is not a directory either, so its error comes from OpenArchive.
std::unique_ptr<ResourceReader> ResourceReader::Open(const std::string& location,
                                                     std::string* error) {
  // A folder is only something a desktop has; anything else (an app-package name) is an archive.
  if (Files::IsDirectory(location)) return OpenFolder(location, error);
  return OpenArchive(location, error);
}

std::unique_ptr<ResourceReader> ResourceReader::OpenArchive(const std::string& file,
                                                            std::string* error) {
  auto fail = [&](const std::string& why) -> std::unique_ptr<ResourceReader> {
    if (error) *error = "resource archive \"" + file + "\": " + why;
    return nullptr;
  };
  SDL_RWops* rw = SDL_RWFromFile(file.c_str(), "rb");
  if (!rw) return fail(SDL_GetError());
  const Sint64 size = SDL_RWsize(rw);
  std::string header(archive::kHeaderSize, '\0');
  // A negative size means SDL cannot tell the length. It is handled like a short header, which
  // keeps the unsigned casts of `size` below from wrapping.
  const bool gotHeader =
      size >= 0 && SDL_RWread(rw, header.data(), 1, header.size()) == header.size();
  std::string why;
  const uint32_t n = gotHeader ? archive::IndexSize(header, why) : 0;
  if (!gotHeader) why = "too short for a header";
  std::string indexText;
  if (why.empty()) {
    // A full header was read, so the size is at least kHeaderSize and the subtraction cannot wrap.
    // With the 12-byte header, a 100-byte file has room for an index of at most 88 bytes. Checking
    // before the resize avoids allocating for a damaged count.
    if (n > static_cast<uint64_t>(size) - archive::kHeaderSize) {
      why = "index reaches past the end";
    } else {
      indexText.resize(n);
      if (n > 0 && SDL_RWread(rw, indexText.data(), 1, n) != n) why = "index cannot be read";
    }
  }
  // Closed before `why` is looked at, so success and failure share one close.
  SDL_RWclose(rw);
  if (!why.empty()) return fail(why);
  std::vector<archive::Entry> entries =
      archive::ParseIndex(indexText, static_cast<uint64_t>(size), why);
  if (!why.empty()) return fail(why);
  std::unique_ptr<ResourceReader> r(new ResourceReader());
  r->location_ = file;
  r->archive_ = true;
  for (auto& e : entries) r->index_[std::move(e.name)] = {e.offset, e.size};
  return r;
}

std::unique_ptr<ResourceReader> ResourceReader::OpenFolder(const std::string& dir,
                                                           std::string* error) {
  std::unique_ptr<ResourceReader> r(new ResourceReader());
  r->location_ = dir;
  std::string why;
  // Without a readable manifest, control falls through to listing the folder below; a manifest
  // that is read but is not a JSON object fails the open instead.
  if (auto text = Files::Read(Files::Join(dir, "manifest.json"), &why)) {
    nlohmann::json manifest = nlohmann::json::parse(*text, nullptr, /*allow_exceptions=*/false);
    if (!manifest.is_object()) {
      if (error) *error = "resource folder \"" + dir + "\": manifest.json is not a JSON object";
      return nullptr;
    }
    // A name the asset build could never have written (absolute, "..") would read outside the
    // folder: left out, with one line for them all.
    size_t bad = 0;
    std::string first;
    for (auto& name : archive::ManifestFiles(manifest)) {
      if (std::string why = archive::NameProblem(name); !why.empty()) {
        if (bad++ == 0) first = "\"" + EscapeControls(name) + "\" (" + why + ")";
        continue;
      }
      // Only the key matters for a folder. Whether the listed file exists is not checked here, so
      // a missing one shows up when it is read.
      r->index_[std::move(name)] = {};
    }
    if (bad > 0)
      Log::Error("Resources: resource folder \"" + dir + "\": manifest.json lists " +
                 std::to_string(bad) + " bad name" + (bad == 1 ? "" : "s") + ", first " + first +
                 "; left out");
    return r;
  }
  if (!Files::IsDirectory(dir)) {
    if (error) *error = "resource folder \"" + dir + "\" cannot be read";
    return nullptr;
  }
  for (auto& name : Files::ListTree(dir)) r->index_[std::move(name)] = {};
  return r;
}

bool ResourceReader::Contains(std::string_view name) const {
  return index_.find(name) != index_.end();
}

std::vector<std::string> ResourceReader::names() const {
  std::vector<std::string> out;
  out.reserve(index_.size());
  for (const auto& [name, _] : index_) out.push_back(name);
  return out;
}

std::optional<std::string> ResourceReader::Read(std::string_view name, std::string* error) const {
  // SIZE_MAX stands for no limit and lets ReadHead hand a folder's file to Files::Read whole.
  return ReadHead(name, SIZE_MAX, error);
}

std::optional<std::string> ResourceReader::ReadHead(std::string_view name, size_t limit,
                                                    std::string* error) const {
  auto it = index_.find(name);
  if (it == index_.end()) {
    if (error) *error = "not in " + location_;
    return std::nullopt;
  }
  // A manifest may list a FIFO or a device by name: opening one could block for good.
  if (!archive_ && !Files::IsRegularFile(Files::Join(location_, name))) {
    if (error) *error = "not a regular file in " + location_;
    return std::nullopt;
  }
  // Nor is a symlink followed out of the folder (a name may be listed, what it leads to is not).
  if (!archive_ && !Files::Inside(location_, Files::Join(location_, name))) {
    if (error) *error = "a symlink that leads out of " + location_;
    return std::nullopt;
  }
  if (!archive_ && limit == SIZE_MAX) return Files::Read(Files::Join(location_, name), error);
  // One handle per read: SDL_RWops are cheap, and on Android this is an asset-manager stream.
  std::unique_lock<std::mutex> lock(mu_, std::defer_lock);
  // Folder reads skip the lock, since each opens its own file; when taken, it is released on every
  // return path.
  if (archive_) lock.lock();
  const std::string file = archive_ ? location_ : Files::Join(location_, name);
  SDL_RWops* rw = SDL_RWFromFile(file.c_str(), "rb");
  if (!rw) {
    if (error) *error = SDL_GetError();
    return std::nullopt;
  }
  uint64_t offset = 0, size = 0;
  if (archive_) {
    offset = it->second.offset;
    size = it->second.size;
  } else {
    const Sint64 whole = SDL_RWsize(rw);
    size = whole > 0 ? static_cast<uint64_t>(whole) : 0;
  }
  // A limit past the end is cut to the real size: 24 bytes asked of a 10-byte entry gives 10. When
  // the result is 0 bytes, the read is skipped and an empty string comes back, not nullopt.
  std::string bytes(static_cast<size_t>(std::min<uint64_t>(size, limit)), '\0');
  const bool ok = SDL_RWseek(rw, static_cast<Sint64>(offset), RW_SEEK_SET) >= 0 &&
                  (bytes.empty() || SDL_RWread(rw, bytes.data(), 1, bytes.size()) == bytes.size());
  SDL_RWclose(rw);
  if (!ok) {
    if (error) *error = "cannot read its bytes from " + location_;
    return std::nullopt;
  }
  return bytes;
}

std::string ResourceBaseFolder() { return Platform::ResourceBaseFolder(); }

std::string DefaultResourceLocation() { return Platform::DefaultResourceLocation(); }

}  // namespace cw
