// The progress tables beside the settings: stars and unlocks come back after a restart, a write
// killed in the middle of its transaction leaves the old state whole, and bad values or damaged
// rows are refused with one line instead of being half kept.
#include "engine/settings/progress_table.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "engine/log/log.h"
#include "engine/settings/settings_store.h"
#include "tests/engine/settings/settings_test_util.h"

namespace cw {
namespace {

class ProgressTable : public ::testing::Test {
 protected:
  std::unique_ptr<SettingsStore> Open() { return SettingsStore::Open(file_.string()); }
  static std::vector<std::string> Items(const Progress::State& s) {
    std::vector<std::string> out;
    for (const auto& u : s.unlocks) out.push_back(u.item + (u.way == Progress::Way::kAd ? "/ad" : "/stars"));
    return out;
  }
  testing::TempDir tmp_;
  std::filesystem::path file_ = tmp_.path() / "settings.db";
  LogCapture log_;
};

TEST_F(ProgressTable, StarsUnlocksAndSwitchesSurviveARestart) {
  {
    auto store = Open();
    EXPECT_EQ(Progress::Read(*store).stars, 0);
    EXPECT_EQ(Progress::GetSwitch(*store, "haptics", 1), 1);  // nothing stored yet: the default
    ASSERT_TRUE(Progress::AddStars(*store, 2, {}));
    ASSERT_TRUE(Progress::AddStars(*store, 3, {"paint_11"}));
    ASSERT_TRUE(Progress::UnlockItem(*store, "rim_9", Progress::Way::kAd));
    ASSERT_TRUE(Progress::UnlockItem(*store, "rim_9", Progress::Way::kAd));  // twice: still one
    ASSERT_TRUE(Progress::SetSwitch(*store, "haptics", 0));
  }
  auto store = Open();
  const Progress::State s = Progress::Read(*store);
  EXPECT_EQ(s.stars, 5);
  EXPECT_EQ(Items(s), (std::vector<std::string>{"paint_11/stars", "rim_9/ad"}));
  EXPECT_TRUE(s.Unlocked("rim_9"));
  EXPECT_FALSE(s.Unlocked("rim_10"));
  EXPECT_EQ(Progress::GetSwitch(*store, "haptics", 1), 0);
  EXPECT_TRUE(log_.Texts(LogLevel::kError).empty());
}

TEST_F(ProgressTable, BadValuesAreRefusedWithOneLineAndChangeNothing) {
  auto store = Open();
  ASSERT_TRUE(Progress::AddStars(*store, 1, {"sticker_9"}));
  struct Case {
    const char* what;
    std::function<bool()> write;
  } cases[] = {
      {"negative stars", [&] { return Progress::AddStars(*store, -1, {}); }},
      {"too many stars", [&] { return Progress::AddStars(*store, Progress::kMaxStarsAtOnce + 1, {}); }},
      {"an empty item", [&] { return Progress::AddStars(*store, 1, {"paint_12", ""}); }},
      {"a control character", [&] { return Progress::UnlockItem(*store, "rim\n9", Progress::Way::kAd); }},
      {"a long item", [&] { return Progress::UnlockItem(*store, std::string(65, 'x'), Progress::Way::kAd); }},
      {"a switch of 2", [&] { return Progress::SetSwitch(*store, "haptics", 2); }},
      {"the stars as a switch", [&] { return Progress::SetSwitch(*store, "stars", 0); }},
  };
  for (const Case& c : cases) {
    const size_t before = log_.Texts(LogLevel::kError).size();
    EXPECT_FALSE(c.write()) << c.what;
    EXPECT_EQ(log_.Texts(LogLevel::kError).size(), before + 1) << c.what;
  }
  const Progress::State s = Progress::Read(*store);
  EXPECT_EQ(s.stars, 1);
  EXPECT_EQ(Items(s), (std::vector<std::string>{"sticker_9/stars"}));
}

TEST_F(ProgressTable, DamagedRowsAreLeftOutWithOneLine) {
  {
    auto store = Open();
    ASSERT_TRUE(Progress::AddStars(*store, 4, {"paint_11", "paint_12"}));
    sqlite3* db = store->database();
    ASSERT_EQ(sqlite3_exec(db,
                           "INSERT INTO unlocks (item, way, at) VALUES ('rim_9', 'magic', 0), "
                           "(x'01', 'ad', 0); UPDATE progress SET value = 'lots' WHERE name = 'stars'",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
  }
  auto store = Open();
  const Progress::State s = Progress::Read(*store);
  EXPECT_EQ(s.stars, 0);
  EXPECT_EQ(Items(s), (std::vector<std::string>{"paint_11/stars", "paint_12/stars"}));
  EXPECT_EQ(log_.Texts(LogLevel::kError).size(), 2u);  // the stars, and the two bad rows together
}

// A child process adds stars and their unlock and is ended (as a kill would) right inside the
// transaction, after the stars row changed and before the unlock and the commit: the file must
// read back with neither.
TEST_F(ProgressTable, AWriteKilledInTheMiddleLeavesTheOldStateWhole) {
  {
    auto store = Open();
    ASSERT_TRUE(Progress::AddStars(*store, 2, {}));
  }
  for (int attempt = 0; attempt < 2; ++attempt) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      auto store = Open();
      Progress::SetMidWriteHookForTests([] { _exit(9); });
      if (attempt == 0)
        Progress::AddStars(*store, 3, {"paint_11"});
      else
        Progress::UnlockItem(*store, "rim_9", Progress::Way::kAd);
      _exit(0);  // the hook never ran: the test below fails on the exit code
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 9) << "the write did not reach the middle of its transaction";
    auto store = Open();
    ASSERT_TRUE(store->persistent());
    const Progress::State s = Progress::Read(*store);
    EXPECT_EQ(s.stars, 2) << "attempt " << attempt;
    EXPECT_TRUE(s.unlocks.empty()) << "attempt " << attempt;
  }
  // And the same write, not interrupted, lands whole.
  auto store = Open();
  ASSERT_TRUE(Progress::AddStars(*store, 3, {"paint_11"}));
  EXPECT_EQ(Progress::Read(*store).stars, 5);
  EXPECT_TRUE(Progress::Read(*store).Unlocked("paint_11"));
}

}  // namespace
}  // namespace cw
