// cw_scene_check: every resource a scene file names must ship. Boots the game's runtime on one
// built asset location at a time (the folder, the packed archive), reads each scene of the source
// tree from it, lists the resources the scene names (engine/scene/scene_resources.h) and loads each
// through the engine's own loader. Exits 1, naming each one, when a scene or a resource is not
// there or does not load; the build runs it after packing, so such a scene never ships.
//
//   cw_scene_check --scenes <repo>/assets/scenes --assets <build>/assets [--assets <build>/assets.pak]
//                  --data-dir <dir> [--list <file>]
#include <cxxabi.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/assets.h"
#include "engine/core/json_text.h"
#include "engine/log/log.h"
#include "engine/runtime/runtime.h"
#include "engine/scene/scene_resources.h"
#include "game/register.h"

namespace fs = std::filesystem;

namespace {

std::string KindName(std::type_index type) {
  if (type == std::type_index(typeid(void))) return "file";
  int status = 0;
  char* name = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
  std::string out = status == 0 && name ? name : type.name();
  std::free(name);
  if (out.rfind("cw::", 0) == 0) out = out.substr(4);
  return out;
}

// Empty when `r` is there and loads without an error line, else why not.
std::string Check(const cw::SceneResource& r, cw::LogCapture& log) {
  if (r.type == std::type_index(typeid(void)))
    return cw::Resources::Find(r.path, {}).empty() ? "not among the resources" : "";
  log.Clear();
  const cw::Entity* asset = cw::Resources::LoadUntyped(r.type, r.path);
  const auto errors = log.Texts(cw::LogLevel::kError);
  if (!errors.empty()) return errors.front();
  return asset ? "" : "its loader gave nothing";
}

struct Options {
  fs::path scenes, dataDir, list;
  std::vector<std::string> locations;
};

}  // namespace

int main(int argc, char** argv) {
  Options o;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string a = argv[i];
    if (a == "--scenes") o.scenes = argv[i + 1];
    else if (a == "--assets") o.locations.push_back(argv[i + 1]);
    else if (a == "--data-dir") o.dataDir = argv[i + 1];
    else if (a == "--list") o.list = argv[i + 1];
  }
  std::error_code ec;
  if (o.scenes.empty() || o.locations.empty() || o.dataDir.empty() || !fs::is_directory(o.scenes, ec)) {
    std::fprintf(stderr,
                 "usage: cw_scene_check --scenes <dir> --assets <folder or archive> [--assets ...] "
                 "--data-dir <dir> [--list <file>]\n");
    return 2;
  }
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(o.scenes, ec))
    if (e.path().extension() == ".json") names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  fs::create_directories(o.dataDir, ec);

  std::ofstream list;
  if (!o.list.empty()) list.open(o.list);
  int failures = 0;
  for (const std::string& location : o.locations) {
    cw::BootConfig config;
    config.registrations = {RegisterGameComponents};
    config.resources = {location};
    config.dataDir = o.dataDir.string();
    config.quietConsole = true;
    auto runtime = cw::Runtime::Boot(config);
    cw::LogCapture log;
    if (cw::Resources::mounted().empty()) {
      std::fprintf(stderr, "cw_scene_check: error: %s cannot be opened\n", location.c_str());
      ++failures;
      continue;
    }
    size_t named = 0;
    const int failuresBefore = failures;
    for (const std::string& name : names) {
      const std::string resource = "scenes/" + name;
      auto fail = [&](const std::string& what) {
        std::fprintf(stderr, "cw_scene_check: error: %s: %s %s\n", location.c_str(), resource.c_str(),
                     what.c_str());
        ++failures;
      };
      const auto text = cw::Resources::Find(resource, {}).empty() ? std::nullopt : cw::Resources::Read(resource);
      if (!text) {
        fail("is not shipped");
        continue;
      }
      cw::Json doc;
      std::string error;
      if (!cw::ParseJson(*text, resource, doc, error)) {
        fail("does not parse: " + error);
        continue;
      }
      const auto refs = cw::ListSceneResources(doc, cw::Registry::Get());
      named += refs.size();
      for (const auto& r : refs) {
        const std::string why = Check(r, log);
        if (list.is_open() && location == o.locations.front())
          list << resource << '\t' << r.where << '\t' << KindName(r.type) << '\t' << r.path << '\n';
        if (!why.empty())
          fail(r.where + " names the " + KindName(r.type) + " \"" + r.path + "\", which is not shipped (" +
               why + ")");
      }
    }
    std::printf("cw_scene_check: %s: %zu scenes name %zu resources%s\n", location.c_str(), names.size(),
                named, failures > failuresBefore ? "" : ", every one shipped");
  }
  return failures ? 1 : 0;
}
