/*
 * Checks the static PlayerPrefs calls against whichever SettingsStore is installed: none, one on a
 * file or one in memory. The installed store is shared by the whole process, so each test sets its
 * own and the fixture removes it afterwards. LogCapture counts the error lines, because a write
 * without a store must be reported while a read just gives the default.
 */
#include "engine/settings/player_prefs.h"

#include <gtest/gtest.h>

#include "engine/log/log.h"
#include "engine/settings/settings_store.h"
#include "tests/engine/settings/settings_test_util.h"

namespace cw {
namespace {

class PlayerPrefsTest : public ::testing::Test {
 protected:
  // Runs even after a failed ASSERT and before tmp_ is destroyed, so no store carries over into
  // the next test.
  void TearDown() override { SettingsStore::Install(nullptr); }
  testing::TempDir tmp_;
};

TEST_F(PlayerPrefsTest, WithoutAStoreReadsDefaultsAndReportsTheFirstWriteOnce) {
  SettingsStore::Install(nullptr);
  LogCapture log;
  EXPECT_EQ(PlayerPrefs::GetString("npa", "-1"), "-1");
  EXPECT_EQ(PlayerPrefs::GetInt("Hand", 0), 0);
  EXPECT_FALSE(PlayerPrefs::HasKey("Hand"));
  PlayerPrefs::SetInt("TOOL", 1);
  PlayerPrefs::SetString("npa", "0");
  PlayerPrefs::SetInt("TOOL", 2);
  // Three writes on two keys leave one line, and it names TOOL, the first key written.
  EXPECT_EQ(log.Count(LogLevel::kError), 1u);
  EXPECT_TRUE(log.Contains(LogLevel::kError, "\"TOOL\""));
  EXPECT_EQ(PlayerPrefs::GetInt("TOOL", 0), 0) << "nothing is kept without a store";
}

TEST_F(PlayerPrefsTest, WorksOnTheInstalledStoreUntilUninstalled) {
  std::filesystem::path file = tmp_.path() / "settings.db";
  SettingsStore::Install(SettingsStore::Open(file));
  ASSERT_NE(SettingsStore::Current(), nullptr);
  LogCapture log;
  PlayerPrefs::SetString("npa", "1");
  PlayerPrefs::SetInt("Hand", 3);
  EXPECT_EQ(PlayerPrefs::GetString("npa", "-1"), "1");
  EXPECT_EQ(PlayerPrefs::GetInt("Hand", 0), 3);
  EXPECT_TRUE(PlayerPrefs::HasKey("Hand"));
  EXPECT_EQ(SettingsStore::Current()->GetInt("Hand", 0), 3);

  SettingsStore::Install(nullptr);
  EXPECT_EQ(SettingsStore::Current(), nullptr);
  EXPECT_EQ(PlayerPrefs::GetInt("Hand", 0), 0);
  EXPECT_EQ(SettingsStore::Open(file)->GetInt("Hand", 0), 3) << "written through to the file";
  EXPECT_EQ(log.Count(LogLevel::kError), 0u);

  // The count was still 0 after the read without a store, so the line comes from this write.
  PlayerPrefs::SetInt("Hand", 1);
  EXPECT_EQ(log.Count(LogLevel::kError), 1u) << "the missing store is reported again";
}

TEST_F(PlayerPrefsTest, ReadDefaultsWhenOmitted) {
  SettingsStore::Install(SettingsStore::OpenInMemory());
  EXPECT_EQ(PlayerPrefs::GetString("npa"), "");
  EXPECT_EQ(PlayerPrefs::GetInt("Hand"), 0);
}

}  // namespace
}  // namespace cw
