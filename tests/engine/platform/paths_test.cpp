#include "engine/platform/paths.h"

#include <gtest/gtest.h>

#include <fstream>

#include "engine/log/log.h"
#include "tests/engine/platform/platform_test_util.h"

namespace cw {
namespace {

using testing::ScopedEnv;
using testing::TempDir;

class DataDirTest : public ::testing::Test {
 protected:
  void TearDown() override { SetDataDirOverride({}); }
  TempDir tmp_;
};

// What the environment holds (nullopt = unset), relative to the temp dir when it starts with '@'.
struct DataDirCase {
  const char* name;
  std::optional<std::string> override_dir;
  std::optional<std::string> xdg;
  std::optional<std::string> home;
  std::string expected;
};

class DataDirTableTest : public DataDirTest, public ::testing::WithParamInterface<DataDirCase> {
 protected:
  std::optional<std::string> InTmp(const std::optional<std::string>& v) {
    if (v && !v->empty() && (*v)[0] == '@') return (tmp_.path() / v->substr(1)).string();
    return v;
  }
};

TEST_P(DataDirTableTest, Resolves) {
  const DataDirCase& c = GetParam();
  ScopedEnv xdg("XDG_DATA_HOME", InTmp(c.xdg));
  ScopedEnv home("HOME", InTmp(c.home));
  if (c.override_dir) SetDataDirOverride(*InTmp(c.override_dir));
  LogCapture log;

  std::filesystem::path expected = tmp_.path() / c.expected;
  EXPECT_EQ(UserDataDir(), expected);
  EXPECT_TRUE(std::filesystem::is_directory(expected)) << "created on demand";
  EXPECT_EQ(SettingsFilePath(), expected / "settings.db");
  EXPECT_EQ(log.Count(LogLevel::kError), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Env, DataDirTableTest,
    ::testing::Values(
        DataDirCase{"OverrideBeatsXdg", "@cli", "@xdg", "@home", "cli"},
        DataDirCase{"XdgAbsolute", std::nullopt, "@xdg", "@home", "xdg/carwash"},
        DataDirCase{"XdgUnset", std::nullopt, std::nullopt, "@home", "home/.local/share/carwash"},
        DataDirCase{"XdgEmptyIgnored", std::nullopt, "", "@home", "home/.local/share/carwash"},
        DataDirCase{"XdgRelativeIgnored", std::nullopt, "rel/data", "@home",
                    "home/.local/share/carwash"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DataDirTest, RelativeOverrideIsFixedAtTheTimeItIsSet) {
  std::filesystem::path old_cwd = std::filesystem::current_path();
  std::filesystem::current_path(tmp_.path());
  SetDataDirOverride("data");
  std::filesystem::current_path(old_cwd);
  EXPECT_EQ(UserDataDir(), tmp_.path() / "data");
}

TEST_F(DataDirTest, EmptyOverrideFallsBackToEnvironment) {
  ScopedEnv xdg("XDG_DATA_HOME", (tmp_.path() / "xdg").string());
  SetDataDirOverride(tmp_.path() / "cli");
  SetDataDirOverride({});
  EXPECT_EQ(UserDataDir(), tmp_.path() / "xdg" / "carwash");
}

TEST_F(DataDirTest, UncreatableDirectoryLogsOneErrorAndStillAnswers) {
  std::ofstream(tmp_.path() / "plainfile") << "x";
  std::filesystem::path wanted = tmp_.path() / "plainfile" / "data";
  SetDataDirOverride(wanted);
  LogCapture log;
  EXPECT_EQ(UserDataDir(), wanted);
  ASSERT_EQ(log.Count(LogLevel::kError), 1u);
  EXPECT_TRUE(log.Contains(LogLevel::kError, wanted.string()));
}

}  // namespace
}  // namespace cw
