#include "engine/core/assets.h"

#include <map>

#include "engine/log/log.h"

namespace cw::Resources {
namespace {
struct Store {
  std::vector<std::filesystem::path> roots;
  std::map<std::type_index, Loader> loaders;
  std::map<std::pair<std::type_index, std::string>, std::unique_ptr<Entity>> cache;
};
Store& S() {
  static Store s;
  return s;
}
}  // namespace

void SetRoots(std::vector<std::filesystem::path> roots) { S().roots = std::move(roots); }
const std::vector<std::filesystem::path>& roots() { return S().roots; }

bool IsResourceName(std::string_view path) {
  // Names are relative to the asset roots: an absolute path or ".." would let scene data read any
  // file on the machine.
  const std::filesystem::path rel(path);
  if (path.empty() || rel.is_absolute() || rel.has_root_name() || rel.has_root_directory()) return false;
  for (const auto& part : rel)
    if (part == "..") return false;
  return true;
}

std::filesystem::path Locate(std::string_view path, const std::vector<std::string>& extensions) {
  if (!IsResourceName(path)) return {};
  const std::filesystem::path rel(path);
  std::error_code ec;
  // Regular files only: a FIFO or a device would block the read (and the frame) for good.
  for (const auto& root : S().roots) {
    if (std::filesystem::is_regular_file(root / rel, ec)) return root / rel;
    for (const auto& ext : extensions) {
      std::filesystem::path p = root / rel;
      p += ext;
      if (std::filesystem::is_regular_file(p, ec)) return p;
    }
  }
  return {};
}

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
  std::unique_ptr<Entity> asset = l->second(std::string(path));
  if (!asset) {
    Log::Error("Resources: could not load \"" + std::string(path) + "\"");
    return nullptr;
  }
  Entity* raw = asset.get();
  S().cache[key] = std::move(asset);
  return raw;
}

Entity* Add(std::type_index type, std::string path, std::unique_ptr<Entity> asset) {
  Entity* raw = asset.get();
  S().cache[std::make_pair(type, std::move(path))] = std::move(asset);
  return raw;
}

void Clear() { S().cache.clear(); }

}  // namespace cw::Resources
