#pragma once
// Resources by path ("Rims/rim_1", "Vehicles/taxi"). Each asset type registers a loader; loaded assets
// are cached for the life of the engine's asset store and handed out as plain pointers that Handles can
// hold. A path that finds nothing gives nullptr and one error line.

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "engine/core/handle.h"

namespace cw {

namespace Resources {

// Folders searched in order for resource files.
void SetRoots(std::vector<std::filesystem::path> roots);
const std::vector<std::filesystem::path>& roots();
// True for a resource name: relative, no "..", not empty.
bool IsResourceName(std::string_view path);
// First regular file for `path` with one of the extensions (".png"...) under the roots, or empty
// (also for a name IsResourceName refuses).
std::filesystem::path Locate(std::string_view path, const std::vector<std::string>& extensions);

using Loader = std::function<std::unique_ptr<Entity>(const std::string& path)>;
void RegisterLoader(std::type_index type, Loader loader);
Entity* LoadUntyped(std::type_index type, std::string_view path);
// Puts an asset made in code into the cache under `path` (tests, generated textures).
Entity* Add(std::type_index type, std::string path, std::unique_ptr<Entity> asset);
// Drops every cached asset; handles to them read none.
void Clear();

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
