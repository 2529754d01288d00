/*
 * Checks which resource names are accepted and how lookups fall through several mounted sources.
 * The name test needs no files; the fixture tests write an archive and a folder to a temporary
 * directory and mount both. The mounts belong to Resources, not to the fixture, so each fixture
 * test mounts afresh and resets afterwards.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "engine/core/assets.h"
#include "engine/harness/harness.h"
#include "engine/platform/resource_archive.h"
#include "tests/support/temp_dir.h"

namespace cw {
namespace {

TEST(ResourceNames, OnlyNamesInsideTheAssetRootAreAccepted) {
  const struct {
    const char* name;
    bool ok;
  } cases[] = {{"Rims/rim_1", true},
               {"scenes/start.json", true},
               {"a", true},
               {"", false},
               {"/etc/passwd", false},
               {"../secret", false},
               {"Rims/../../x", false},
               {"Rims//rim_1", false},
               {"Rims/", false},
               {"C:/game/x.png", false},
               {"Rims\\rim_1", false}};
  // CheckName returns an empty string for an accepted name, so `ok` is compared with empty().
  for (const auto& c : cases) EXPECT_EQ(Resources::CheckName(c.name).empty(), c.ok) << c.name;
}

// Two sources: an archive mounted first and a loose folder after it.
class ResourceMounts : public ::testing::Test {
 protected:
  void SetUp() override {
    // Rims/rim_1.png goes into both sources with different text, so the text read back tells which
    // source served it.
    std::ofstream(tmp_.path() / "a.pak", std::ios::binary)
        << archive::Pack({{"Rims/rim_1.png", "from the archive"}, {"scenes/start.json", "{}"}});
    std::filesystem::create_directories(tmp_.path() / "loose" / "Rims");
    std::ofstream(tmp_.path() / "loose" / "Rims" / "rim_1.png") << "from the folder";
    std::ofstream(tmp_.path() / "loose" / "Rims" / "rim_2.png") << "only here";
    ASSERT_TRUE(Resources::MountLocations(
        {(tmp_.path() / "a.pak").string(), (tmp_.path() / "loose").string()}));
  }
  // Runs before the members are destroyed, so the mounts are dropped while the temporary directory
  // still exists.
  void TearDown() override { Resources::Reset(); }
  Harness h_;  // captures the log
  testing::TempDir tmp_;
};

TEST_F(ResourceMounts, TheFirstSourceHoldingANameWinsAndExtensionsAreTriedInOrder) {
  EXPECT_EQ(Resources::Find("Rims/rim_1", {".png"}), "Rims/rim_1.png");
  EXPECT_EQ(Resources::Read("Rims/rim_1.png").value_or("?"), "from the archive");
  EXPECT_EQ(Resources::Read("Rims/rim_2.png").value_or("?"), "only here");
  EXPECT_EQ(Resources::Find("scenes/start.json", {}), "scenes/start.json");
  EXPECT_EQ(Resources::Find("Rims/rim_3", {".png"}), "");
  EXPECT_EQ(h_.log().Count(LogLevel::kError), 0u);
}

TEST_F(ResourceMounts, BadOrMissingNamesGiveOneErrorLineAndNothing) {
  // "../a.pak" would reach a real file, the archive beside the loose folder, so its refusal comes
  // from the name and not from absence.
  for (const char* name : {"../a.pak", "Rims/rim_9.png", "/etc/hostname"}) {
    h_.log().Clear();
    EXPECT_FALSE(Resources::Read(name)) << name;
    EXPECT_EQ(h_.log().Count(LogLevel::kError), 1u) << name;
    EXPECT_TRUE(h_.log().Contains(LogLevel::kError, name)) << name;
    EXPECT_EQ(Resources::Find(name, {}), "") << name;
  }
}

TEST_F(ResourceMounts, AMissingSourceIsOneErrorAndTheOthersStayMounted) {
  h_.log().Clear();
  // The new list replaces the one from SetUp: with the archive gone, rim_1 now comes from the
  // folder.
  EXPECT_FALSE(Resources::MountLocations(
      {(tmp_.path() / "gone.pak").string(), (tmp_.path() / "loose").string()}));
  EXPECT_EQ(h_.log().Count(LogLevel::kError), 1u);
  EXPECT_EQ(Resources::mounted(), std::vector<std::string>{(tmp_.path() / "loose").string()});
  EXPECT_EQ(Resources::Read("Rims/rim_1.png").value_or("?"), "from the folder");
}

}  // namespace
}  // namespace cw
