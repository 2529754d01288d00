/*
 * Checks how the data directory and the pictures directory are chosen: an explicit override first,
 * then environment variables, then, for pictures, a line in user-dirs.dirs, and at last a place
 * under HOME. Tables set up one combination of sources per case, inside a temp dir, and compare
 * the resolved path and its creation on disk. The overrides are process-wide, so fixtures clear
 * them in TearDown, while ScopedEnv objects local to a test put the variables back when it ends.
 */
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
  // "@xdg" becomes xdg inside the temp dir. Unset, empty and relative values come back as they
  // are, because the table needs those three told apart.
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

// carwash is appended under XDG_DATA_HOME and under HOME's .local/share, but an override is used
// as given: @cli resolves to cli, @xdg to xdg/carwash.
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

// The working directory is put back before the path is asked for. Were the override resolved late,
// the answer would be data under the old directory and not under the temp dir.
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

// A regular file stands where a parent directory is needed, so creation fails whatever the user's
// permissions. The wanted path is still returned, with no fallback to another place.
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

namespace cw {
namespace {

// Where photos go on the desktop: the override, $XDG_PICTURES_DIR, the user-dirs.dirs line, then
// $HOME/Pictures. Paths starting with '@' are in the test's temp dir.
struct PicturesCase {
  const char* name;
  std::optional<std::string> env;       // XDG_PICTURES_DIR
  std::optional<std::string> userDirs;  // the file's text; nullopt: no file
  std::string expected;
};

class PicturesDirTest : public ::testing::TestWithParam<PicturesCase> {
 protected:
  void TearDown() override { SetPicturesDirOverride({}); }
  std::string At(const std::string& v) const {
    return !v.empty() && v[0] == '@' ? (tmp_.path() / v.substr(1)).string() : v;
  }
  testing::TempDir tmp_;
};

// HOME and XDG_CONFIG_HOME point into the temp dir in every case, so the tester's own
// user-dirs.dirs and Pictures folder stay out of it.
TEST_P(PicturesDirTest, Resolves) {
  const PicturesCase& c = GetParam();
  testing::ScopedEnv home("HOME", At("@home"));
  testing::ScopedEnv config("XDG_CONFIG_HOME", At("@config"));
  testing::ScopedEnv env("XDG_PICTURES_DIR", c.env ? std::optional(At(*c.env)) : std::nullopt);
  if (c.userDirs) {
    std::filesystem::create_directories(tmp_.path() / "config");
    std::ofstream(tmp_.path() / "config" / "user-dirs.dirs") << *c.userDirs;
  }
  EXPECT_EQ(PicturesDir(), std::filesystem::path(At(c.expected)));
  EXPECT_TRUE(std::filesystem::is_directory(At(c.expected))) << "made on first use";
}

// In the Environment case the file names Bilder as well, which shows that the variable wins. A
// line that resolves to HOME itself, or lacks its closing quote, counts as no answer and gives
// HOME/Pictures.
INSTANTIATE_TEST_SUITE_P(
    Desktop, PicturesDirTest,
    ::testing::Values(
        PicturesCase{"NothingSet", std::nullopt, std::nullopt, "@home/Pictures"},
        PicturesCase{"Environment", "@shots", "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n", "@shots"},
        PicturesCase{"RelativeEnvironmentIgnored", "shots", std::nullopt, "@home/Pictures"},
        PicturesCase{"UserDirsWithHome", std::nullopt,
                     "# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
                     "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n",
                     "@home/Bilder"},
        PicturesCase{"UserDirsDisabledIsHomeItself", std::nullopt, "XDG_PICTURES_DIR=\"$HOME/\"\n",
                     "@home/Pictures"},
        PicturesCase{"UserDirsUnterminated", std::nullopt, "XDG_PICTURES_DIR=\"$HOME/Bilder\n",
                     "@home/Pictures"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PicturesDirOverride, WinsOverEverythingAndIsFixedWhenSet) {
  testing::TempDir tmp;
  testing::ScopedEnv env("XDG_PICTURES_DIR", (tmp.path() / "env").string());
  const auto cwd = std::filesystem::current_path();
  std::filesystem::current_path(tmp.path());
  SetPicturesDirOverride("mine");
  std::filesystem::current_path(cwd);
  EXPECT_EQ(PicturesDir(), tmp.path() / "mine");
  // No fixture here, so the test clears the override itself; the next line then shows the variable
  // taking over again.
  SetPicturesDirOverride({});
  EXPECT_EQ(PicturesDir(), tmp.path() / "env");
}

}  // namespace
}  // namespace cw
