#include "engine/core/assets.h"

#include <cstdint>

#include <map>

#include "engine/log/log.h"
#include "engine/platform/resource_reader.h"
#include "engine/platform/process_state.h"

namespace cw::Resources {
namespace {
struct Store {
  std::vector<std::unique_ptr<ResourceReader>> sources;
  std::map<std::type_index, Loader> loaders;
  std::map<std::pair<std::type_index, std::string>, std::unique_ptr<Entity>> cache;
};
Store& S() { return ProcessState::Get<Store>("Resources"); }
}  // namespace

void Mount(std::vector<std::unique_ptr<ResourceReader>> sources) { S().sources = std::move(sources); }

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
  Mount(std::move(sources));
  return all;
}

std::vector<std::string> mounted() {
  std::vector<std::string> out;
  for (const auto& s : S().sources) out.push_back(s->location());
  return out;
}

std::string CheckName(std::string_view name) {
  if (name.empty()) return "empty name";
  if (name.front() == '/' || name.find('\\') != std::string_view::npos ||
      (name.size() > 1 && name[1] == ':'))
    return "not relative to the asset root";
  for (size_t start = 0; start <= name.size();) {
    size_t end = name.find('/', start);
    if (end == std::string_view::npos) end = name.size();
    const std::string_view part = name.substr(start, end - start);
    if (part.empty()) return "empty part";
    if (part == "..") return "\"..\" leaves the asset root";
    start = end + 1;
  }
  return {};
}

std::string Find(std::string_view name, const std::vector<std::string>& extensions) {
  if (!CheckName(name).empty()) return {};
  for (const auto& source : S().sources) {
    if (source->Contains(name)) return std::string(name);
    for (const auto& ext : extensions) {
      std::string full = std::string(name) + ext;
      if (source->Contains(full)) return full;
    }
  }
  return {};
}

std::optional<std::string> ReadHead(std::string_view name, size_t limit) {
  if (std::string why = CheckName(name); !why.empty()) {
    Log::Error("Resources: bad name \"" + std::string(name) + "\": " + why);
    return std::nullopt;
  }
  for (const auto& source : S().sources) {
    if (!source->Contains(name)) continue;
    std::string error;
    if (auto bytes = source->ReadHead(name, limit, &error)) return bytes;
    Log::Error("Resources: cannot read \"" + std::string(name) + "\": " + error);
    return std::nullopt;
  }
  Log::Error("Resources: no resource \"" + std::string(name) + "\"");
  return std::nullopt;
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

void Reset() {
  S().cache.clear();
  S().loaders.clear();
  S().sources.clear();
}

}  // namespace cw::Resources
