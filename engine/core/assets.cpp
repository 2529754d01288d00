/*
 * Holds one store of mounted sources, loaders by type and loaded assets, and answers look-ups by
 * name from it. Find and ReadHead take a snapshot of the source list and walk it in mount order,
 * so the first source that contains a name decides the result. LoadUntyped asks the cache first
 * and then the loader registered for the type, and the cache owns what the loader returns. The
 * lock covers the source list; the loader and asset maps are used without it.
 */
#include "engine/core/assets.h"

#include <cstdint>

#include <map>
#include <mutex>

#include "engine/log/log.h"
#include "engine/platform/resource_archive.h"
#include "engine/platform/resource_reader.h"
#include "engine/platform/process_state.h"

namespace cw::Resources {
namespace {
using Sources = std::vector<std::shared_ptr<const ResourceReader>>;
struct Store {
  // Swapped whole under the lock and read through a copy of the pointer: the picture read-ahead
  // thread reads while the game may mount again or shut down (Reset).
  std::mutex sourcesMutex;
  std::shared_ptr<const Sources> sources = std::make_shared<Sources>();
  std::map<std::type_index, Loader> loaders;
  // The type is part of the key, so one path can hold an asset of each of two types. The map owns
  // the assets, and callers get plain pointers to them.
  std::map<std::pair<std::type_index, std::string>, std::unique_ptr<Entity>> cache;
};
Store& S() { return ProcessState::Get<Store>("Resources"); }

std::shared_ptr<const Sources> Snapshot() {
  std::lock_guard lock(S().sourcesMutex);
  return S().sources;
}
}  // namespace

// The new list is built before the lock is taken, so readers wait only for the pointer swap. A
// reader that holds an earlier snapshot keeps those sources alive until it lets go.
void Mount(std::vector<std::unique_ptr<ResourceReader>> sources) {
  auto next = std::make_shared<Sources>();
  for (auto& s : sources) next->push_back(std::move(s));
  std::lock_guard lock(S().sourcesMutex);
  S().sources = std::move(next);
}

bool MountLocations(const std::vector<std::string>& locations) {
  std::vector<std::unique_ptr<ResourceReader>> sources;
  bool all = true;
  for (const auto& where : locations) {
    std::string error;
    if (auto r = ResourceReader::Open(where, &error)) {
      sources.push_back(std::move(r));
    } else {
      Log::Error("Resources: " + error);
      all = false;
    }
  }
  // Reached even when every location failed, so the previous sources are replaced in any case,
  // perhaps by an empty list.
  Mount(std::move(sources));
  return all;
}

std::vector<std::string> mounted() {
  std::vector<std::string> out;
  const auto sources = Snapshot();
  for (const auto& s : *sources) out.push_back(s->location());
  return out;
}

std::string CheckName(std::string_view name) { return archive::NameProblem(name); }

// Tries every spelling in one source before going to the next: with ".png" and ".jpg", "a.jpg" in
// the first source wins over "a.png" in the second. A bad name gives the same empty answer as a
// miss, with no log line.
std::string Find(std::string_view name, const std::vector<std::string>& extensions) {
  if (!CheckName(name).empty()) return {};
  const auto sources = Snapshot();
  for (const auto& source : *sources) {
    if (source->Contains(name)) return std::string(name);
    for (const auto& ext : extensions) {
      std::string full = std::string(name) + ext;
      if (source->Contains(full)) return full;
    }
  }
  return {};
}

std::optional<std::string> ReadHead(std::string_view name, size_t limit, std::string* error) {
  if (std::string why = CheckName(name); !why.empty()) {
    *error = "bad name \"" + EscapeControls(name) + "\": " + why;
    return std::nullopt;
  }
  // Held for the whole loop: `for (... : *Snapshot())` would free the snapshot as the loop starts
  // (only the vector reference is kept), and a remount on the main thread would free the sources
  // under a reading worker.
  const auto sources = Snapshot();
  for (const auto& source : *sources) {
    if (!source->Contains(name)) continue;
    std::string reason;
    // The first source that has the name is final: if it cannot read the bytes, later sources are
    // not tried.
    if (auto bytes = source->ReadHead(name, limit, &reason)) return bytes;
    *error = "cannot read \"" + EscapeControls(name) + "\": " + reason;
    return std::nullopt;
  }
  *error = "no resource \"" + EscapeControls(name) + "\"";
  return std::nullopt;
}

std::optional<std::string> ReadHead(std::string_view name, size_t limit) {
  std::string error;
  auto bytes = ReadHead(name, limit, &error);
  if (!bytes) Log::Error("Resources: " + error);
  return bytes;
}

std::optional<std::string> Read(std::string_view name) { return ReadHead(name, SIZE_MAX); }

void RegisterLoader(std::type_index type, Loader loader) { S().loaders[type] = std::move(loader); }

Entity* LoadUntyped(std::type_index type, std::string_view path) {
  const auto key = std::make_pair(type, std::string(path));
  auto it = S().cache.find(key);
  if (it != S().cache.end()) return it->second.get();
  auto l = S().loaders.find(type);
  if (l == S().loaders.end()) {
    Log::Error("Resources: no loader for the type of \"" + std::string(path) + "\"");
    return nullptr;
  }
  // A failed load leaves nothing in the cache, so the next request for the same path runs the
  // loader again.
  std::unique_ptr<Entity> asset = l->second(std::string(path));
  if (!asset) {
    Log::Error("Resources: could not load \"" + std::string(path) + "\"");
    return nullptr;
  }
  Entity* raw = asset.get();
  S().cache[key] = std::move(asset);
  return raw;
}

// An asset already cached under the same type and path is replaced and destroyed. The plain
// pointer is taken first because the move empties `asset`.
Entity* Add(std::type_index type, std::string path, std::unique_ptr<Entity> asset) {
  Entity* raw = asset.get();
  S().cache[std::make_pair(type, std::move(path))] = std::move(asset);
  return raw;
}

void Clear() { S().cache.clear(); }

void Reset() {
  S().cache.clear();
  S().loaders.clear();
  Mount({});
}

}  // namespace cw::Resources
