// Every asset that a scene file or the game refers to by resource path exists and loads through the
// engine's own loaders: generated pictures, sounds and check data through the manifest, material
// files from the source assets.
#include <gtest/gtest.h>

#include "tests/tools/asset_files.h"

#include <cctype>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/core/assets.h"
#include "engine/core/reflect.h"
#include "engine/gfx/material.h"
#include "engine/gfx/register_gfx.h"
#include "engine/gfx/sprite.h"
#include "engine/gfx/texture.h"
#include "engine/log/log.h"
#include "game/canvas/check_data.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

using asset_files::kAssets;
using asset_files::kSource;

using asset_files::ReadJson;

enum class Kind { kImage, kSound, kCheckData };

struct Manifest {
  std::map<std::string, Kind> resources;
  std::set<std::string> folders;  // first path segment of every resource ("Rims", "Layers")
};

Manifest ReadManifest() {
  Manifest m;
  const json j = ReadJson(kAssets / "manifest.json");
  for (const auto& [key, kind] :
       {std::pair{"images", Kind::kImage}, std::pair{"sounds", Kind::kSound},
        std::pair{"check_data", Kind::kCheckData}})
    for (const auto& e : j.value(key, json::array())) {
      const std::string r = e.at("resource");
      m.resources[r] = kind;
      m.folders.insert(r.substr(0, r.find('/')));
    }
  return m;
}

// Slash paths of every object of a scene file ("Canvas/TobBar1"); references to objects are
// written this way, so such strings are not resource paths.
void CollectObjectPaths(const json& objects, const std::string& prefix,
                        std::set<std::string>& out) {
  if (!objects.is_array()) return;
  for (const auto& o : objects) {
    if (!o.is_object() || !o.contains("name") || !o["name"].is_string()) continue;
    const std::string path = prefix + o["name"].get<std::string>();
    out.insert(path);
    CollectObjectPaths(o.value("children", json::array()), path + "/", out);
  }
}

struct Reference {
  std::string where;  // JSON pointer inside the file
  std::string value;
};

// Every string value of the form "Folder/name" (a capitalised one-word folder, as all resource
// folders are) that is not an object path of the same file. A misspelt folder ("Vehicels/taxi")
// or an object path to nothing is reported too: it resolves neither way.
std::vector<Reference> ResourceReferences(const json& scene) {
  std::set<std::string> objects;
  CollectObjectPaths(scene.value("objects", json::array()), "", objects);
  std::vector<Reference> refs;
  std::function<void(const json&, const std::string&)> walk = [&](const json& v,
                                                                  const std::string& at) {
    if (v.is_object()) {
      for (const auto& [k, child] : v.items()) walk(child, at + "/" + k);
    } else if (v.is_array()) {
      for (size_t i = 0; i < v.size(); ++i) walk(v[i], at + "/" + std::to_string(i));
    } else if (v.is_string()) {
      const std::string s = v;
      const size_t slash = s.find('/');
      const bool looksLikePath = slash != std::string::npos && slash > 0 && slash + 1 < s.size() &&
                                 std::isupper(static_cast<unsigned char>(s[0])) &&
                                 s.find_first_of(" :") > slash;
      if (looksLikePath && !objects.count(s)) refs.push_back({at, s});
    }
  };
  walk(scene, "");
  return refs;
}

// Loads a resource with the engine's loader for its kind; empty on success, else the reason.
std::string LoadThroughEngine(const Manifest& m, const std::string& resource) {
  auto it = m.resources.find(resource);
  if (it == m.resources.end()) {
    // Materials are hand-written files beside the scenes, not generated assets.
    if (!cw::Resources::Find(resource, {".mat.json"}).empty())
      return cw::Resources::Load<cw::Material>(resource) ? "" : "the material file does not load";
    return "not in manifest.json";
  }
  switch (it->second) {
    case Kind::kImage: {
      auto* t = cw::Resources::Load<cw::Texture>(resource);
      return t && !t->placeholder() && t->width() > 0 && t->height() > 0 ? "" : "the texture loader failed";
    }
    case Kind::kSound: {
      auto* c = cw::Resources::Load<cw::AudioClip>(resource);
      return c && !c->silent() && c->length() > 0 ? "" : "the sound loader failed or the clip is empty";
    }
    case Kind::kCheckData: {
      const std::string file = cw::Resources::Find(resource, {".json"});
      const auto text = file.empty() ? std::nullopt : cw::Resources::Read(file);
      auto d = text ? check_data::ScribbleFromJson(*text, file) : nullptr;
      return d ? "" : "the check data does not load";
    }
  }
  return "unknown kind";
}

class Resources : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    cw::Resources::SetRoots({kAssets, kSource});
    cw::RegisterGfxComponents(cw::Registry::Get());
    cw::RegisterAudioClipLoader();
    manifest_ = ReadManifest();
  }
  static void TearDownTestSuite() { cw::Resources::Clear(); }
  static inline Manifest manifest_;
};

TEST(ResourceScan, FindsPathsThatAreNotObjectsOfTheSameFile) {
  const json scene = json::parse(R"({
    "objects": [
      {"name": "Canvas", "children": [{"name": "TobBar1"}]},
      {"name": "Vehicle", "components": [
        {"type": "SpriteRenderer", "sprite": "Vehicles/taxi"},
        {"type": "Washing_Scene_script", "Next": "Canvas/TobBar1", "Back": "Canvas/Missing",
         "Url": "https://a.b/c",
         "Vdirt_Array": ["Layers/taxi dirt", "Vehicels/taxi"], "Label": "50/50 off", "Half": "a/"}
      ]}
    ]})");
  std::vector<std::string> found;
  for (const auto& r : ResourceReferences(scene)) found.push_back(r.value);
  // The object path, the URL, the label and the trailing slash are not resource paths; the path to
  // a missing object and the misspelt folder are reported with the real ones (fields in key order).
  EXPECT_EQ(found, (std::vector<std::string>{"Vehicles/taxi", "Canvas/Missing", "Layers/taxi dirt",
                                             "Vehicels/taxi"}));
  const Manifest m = ReadManifest();
  EXPECT_EQ(LoadThroughEngine(m, "Vehicels/taxi"), "not in manifest.json");
}

TEST_F(Resources, EveryResourcePathInTheSceneFilesIsInTheManifestAndLoads) {
  int files = 0, refs = 0;
  for (const auto& entry : fs::directory_iterator(kSource / "scenes")) {
    if (entry.path().extension() != ".json") continue;
    ++files;
    json scene;
    ASSERT_NO_THROW(scene = ReadJson(entry.path())) << entry.path();
    for (const auto& r : ResourceReferences(scene)) {
      ++refs;
      EXPECT_EQ(LoadThroughEngine(manifest_, r.value), "")
          << entry.path().filename() << " " << r.where << ": \"" << r.value << "\"";
    }
  }
  EXPECT_GT(files, 0) << "no scene files in " << kSource / "scenes";
  std::printf("[ scenes   ] %d files, %d resource references\n", files, refs);
}

// The per-vehicle arrays of the washing controller, the wheels and the washing pens are filled
// from these resource paths, so every one of them must load for every vehicle.
TEST_F(Resources, EveryPathTheVehicleAndPenDataNameLoads) {
  const json vehicles = ReadJson(kSource / "art/vehicles.json");
  const json pens = ReadJson(kSource / "art/washing_pens.json");
  std::vector<std::string> paths = {vehicles.at("wheel_sprite"), pens.at("pen")};
  for (const auto& v : vehicles.at("vehicles")) {
    const std::string n = v.at("name");
    auto expand = [&](std::string p) {
      for (size_t at; (at = p.find("{name}")) != std::string::npos;) p.replace(at, 6, n);
      return p;
    };
    for (const auto& [field, pattern] : vehicles.at("sprites").items()) {
      std::string p = pattern;
      // Paint and sticker patterns are numbered from 1; the first of each must exist.
      for (size_t at; (at = p.find("{k}")) != std::string::npos;) p.replace(at, 3, "1");
      paths.push_back(expand(p));
    }
    for (const auto& c : pens.at("canvases")) {
      paths.push_back(expand(c.at("picture")));
      paths.push_back(expand(c.at("check")));
    }
  }
  for (const auto& p : paths) EXPECT_EQ(LoadThroughEngine(manifest_, p), "") << p;
}

// The wheel panel loads "Rims/" + the name of the sprite on the pressed rim button, so each rim
// sprite's name must lead back to its picture.
TEST_F(Resources, EveryRimSpriteLoadsAgainByRimsAndItsName) {
  int rims = 0;
  for (const auto& [r, kind] : manifest_.resources) {
    if (r.rfind("Rims/", 0) != 0) continue;
    ++rims;
    EXPECT_EQ(kind, Kind::kImage) << r;
    const cw::Sprite* button = cw::Resources::Load<cw::Sprite>(r);
    ASSERT_TRUE(button) << r;
    EXPECT_EQ(LoadThroughEngine(manifest_, "Rims/" + button->name), "") << button->name;
  }
  EXPECT_GE(rims, 6);
}

}  // namespace
