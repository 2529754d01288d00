#pragma once
// Resources by name ("Rims/rim_1", "Vehicles/taxi", "scenes/start.json"). Names are relative to the
// asset root: no absolute paths, no "..", no empty parts. The store reads through its mounted
// sources (engine/platform/resource_reader.h: the packed archive or a built asset folder, each with
// its own index), so whether a resource exists is a look-up, never a probe of a file system.
// Each asset type registers a loader; loaded assets are cached for the life of the store and
// handed out as plain pointers that Handles can hold. A name that finds nothing gives nullptr and
// one error line.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "engine/core/handle.h"

namespace cw {

class ResourceReader;

namespace Resources {

// Sources searched in order, replacing the previous ones.
void Mount(std::vector<std::unique_ptr<ResourceReader>> sources);
// Mounts each folder or archive in order; one error line for each that cannot be opened (the
// others are still mounted). False when any failed.
bool MountLocations(const std::vector<std::string>& locations);
// The same, for the older callers that name folders only.
inline bool SetRoots(const std::vector<std::string>& folders) { return MountLocations(folders); }
// Where each mounted source was opened from, in search order.
std::vector<std::string> mounted();

// Empty when `name` may name a resource, else why not.
std::string CheckName(std::string_view name);
// The first indexed resource named `name` or `name` + one of the extensions (".png"...), or empty.
std::string Find(std::string_view name, const std::vector<std::string>& extensions);
// The bytes of an indexed resource (a full name, e.g. from Find); nullopt with one error line.
std::optional<std::string> Read(std::string_view name);
// At most its first `limit` bytes (a header); nullopt with one error line.
std::optional<std::string> ReadHead(std::string_view name, size_t limit);
// The same with no line written: nullopt with the reason in `error`.
std::optional<std::string> ReadHead(std::string_view name, size_t limit, std::string* error);

using Loader = std::function<std::unique_ptr<Entity>(const std::string& path)>;
void RegisterLoader(std::type_index type, Loader loader);
Entity* LoadUntyped(std::type_index type, std::string_view path);
// Puts an asset made in code into the cache under `path` (tests, generated textures).
Entity* Add(std::type_index type, std::string path, std::unique_ptr<Entity> asset);
// Drops every cached asset; handles to them read none.
void Clear();
// Drops every cached asset, loader and mounted source (a new boot starts from nothing).
void Reset();

template <class T>
T* Load(std::string_view path) {
  return static_cast<T*>(LoadUntyped(typeid(T), path));
}
template <class T>
T* Add(std::string path, std::unique_ptr<T> asset) {
  return static_cast<T*>(Add(typeid(T), std::move(path), std::move(asset)));
}
template <class T>
void RegisterLoader(std::function<std::unique_ptr<T>(const std::string&)> loader) {
  RegisterLoader(typeid(T), [loader](const std::string& p) -> std::unique_ptr<Entity> { return loader(p); });
}

}  // namespace Resources

}  // namespace cw
