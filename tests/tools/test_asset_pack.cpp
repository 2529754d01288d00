// The packed archive the game ships: exactly the files the manifest lists, each the same bytes as
// in the built asset folder, with the scene files and the font as the sources have them (a stale
// copy would make the packaged game differ from the tree).

#include <gtest/gtest.h>

#include "engine/platform/files.h"
#include "engine/platform/resource_archive.h"
#include "engine/platform/resource_reader.h"
#include "tests/tools/asset_files.h"

namespace {

using namespace asset_files;

TEST(AssetPack, HoldsEveryManifestFileAsBuiltAndTheShippedFilesAsTheSourcesHaveThem) {
  std::string error;
  auto pak = cw::ResourceReader::OpenArchive(std::string(CW_BINARY_DIR) + "/assets.pak", &error);
  ASSERT_NE(pak, nullptr) << error;
  const nlohmann::json manifest = ReadJson(kAssets / "manifest.json");
  EXPECT_EQ(pak->names(), cw::archive::ManifestFiles(manifest));

  for (const auto& name : pak->names()) {
    auto packed = pak->Read(name, &error);
    ASSERT_TRUE(packed) << name << ": " << error;
    // Compared as a whole, not printed: most entries are pictures.
    EXPECT_TRUE(*packed == cw::Files::Read((kAssets / name).string()).value_or("<missing>")) << name;
  }

  size_t scenes = 0;
  for (const auto& e : std::filesystem::directory_iterator(kSource / "scenes")) {
    if (e.path().extension() != ".json") continue;
    ++scenes;
    const std::string name = "scenes/" + e.path().filename().string();
    EXPECT_EQ(pak->Read(name).value_or("<missing>"), cw::Files::Read(e.path().string()).value_or("?"))
        << name;
  }
  EXPECT_GE(scenes, 5u);
  EXPECT_TRUE(pak->Read("fonts/DejaVuSans.ttf").value_or("<missing>") ==
              cw::Files::Read("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf").value_or("?"));
}

}  // namespace
