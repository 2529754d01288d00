// The garage table beside the settings: entries come back newest first across a restart with
// their pictures, the 51st drops the oldest, and a save killed at any moment leaves the old list
// or the new one, never a torn entry.
#include "engine/settings/garage_table.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "engine/log/log.h"
#include "engine/settings/settings_store.h"
#include "tests/engine/settings/settings_test_util.h"

namespace cw {
namespace {

// A picture that tells which entry it belongs to in every byte.
std::vector<uint8_t> PictureOf(int n, size_t size = 3000) {
  std::vector<uint8_t> p(size);
  for (size_t i = 0; i < size; ++i) p[i] = static_cast<uint8_t>(n * 31 + i * 7);
  return p;
}

GarageEntry Wash(int n, size_t pictureSize = 3000) {
  return {.vehicle = "vehicle " + std::to_string(n),
          .paint = "paint_" + std::to_string(n % 10),
          .sticker = n % 2 ? "sticker_1" : "",
          .rims = "rim_" + std::to_string(n % 8),
          .picture = PictureOf(n, pictureSize)};
}

class GarageTable : public ::testing::Test {
 protected:
  testing::TempDir tmp_;
  std::filesystem::path file_ = tmp_.path() / "settings.db";
  LogCapture log_;
};

TEST_F(GarageTable, ThreeWashesComeBackNewestFirstWithTheirPicturesAfterARestart) {
  {
    auto store = SettingsStore::Open(file_);
    EXPECT_TRUE(Garage::List(*store).empty()) << "a new store has an empty garage";
    store->SetInt("Hand", 2);
    for (int n = 1; n <= 3; ++n) ASSERT_TRUE(Garage::Add(*store, Wash(n)));
  }
  auto store = SettingsStore::Open(file_);
  ASSERT_TRUE(store->persistent());
  const auto list = Garage::List(*store);
  ASSERT_EQ(list.size(), 3u);
  for (int k = 0; k < 3; ++k) {
    const GarageEntry want = Wash(3 - k);
    EXPECT_EQ(list[k].vehicle, want.vehicle);
    EXPECT_EQ(list[k].paint, want.paint);
    EXPECT_EQ(list[k].sticker, want.sticker);
    EXPECT_EQ(list[k].rims, want.rims);
    EXPECT_EQ(list[k].picture, want.picture) << want.vehicle;
    EXPECT_GT(list[k].savedAt, 1700000000) << "stamped with the time of the save";
  }
  EXPECT_GT(list[0].id, list[1].id);
  EXPECT_EQ(store->GetInt("Hand", 0), 2) << "the settings beside it are untouched";
  EXPECT_EQ(log_.Count(LogLevel::kError), 0u);
}

TEST_F(GarageTable, TheFiftyFirstDropsTheOldest) {
  auto store = SettingsStore::Open(file_);
  for (int n = 1; n <= Garage::kMaxEntries; ++n) ASSERT_TRUE(Garage::Add(*store, Wash(n, 16)));
  ASSERT_EQ(Garage::List(*store).size(), 50u);
  EXPECT_EQ(Garage::List(*store).back().vehicle, "vehicle 1");
  ASSERT_TRUE(Garage::Add(*store, Wash(51, 16)));
  const auto list = Garage::List(*store);
  ASSERT_EQ(list.size(), 50u);
  EXPECT_EQ(list.front().vehicle, "vehicle 51");
  EXPECT_EQ(list.back().vehicle, "vehicle 2");
  EXPECT_EQ(testing::RawSql(file_, "SELECT count(*) FROM garage"), std::vector<std::string>{"50"});
}

// Rows a hand-edited or damaged file can hold (SQLite keeps any type in any column): each is left
// out with one error line saying what is wrong, and the good rows around it still come back.
TEST_F(GarageTable, DamagedRowsAreLeftOutWithOneErrorLine) {
  const struct {
    const char* name;
    const char* values;  // saved_at, vehicle, paint, sticker, rims, picture
    const char* expected;
  } cases[] = {
      {"VehicleABlob", "1, x'74617869', '', '', '', x'00'", "vehicle is not a text"},
      {"TimeAText", "'yesterday', 'taxi', '', '', '', x'00'", "saved_at is not a whole number"},
      {"PictureAText", "1, 'taxi', '', '', '', 'not a picture'", "picture is not a blob"},
      {"LineBreakInAName", "1, 'taxi' || char(10) || 'forged', '', '', '', x'00'", "vehicle holds a control character"},
      {"NameTooLong", "1, 'taxi', printf('%.300c', 'x'), '', '', x'00'", "paint is 300 bytes long, more than 256"},
      {"NoVehicle", "1, '', '', '', '', x'00'", "no vehicle"},
      {"PictureTooBig", "1, 'taxi', '', '', '', zeroblob(9000000)", "a picture of 9000000 bytes, more than 8388608"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(file_);
    {
      auto store = SettingsStore::Open(file_);
      ASSERT_TRUE(Garage::Add(*store, Wash(1)));
    }
    testing::RawSql(file_, std::string("INSERT INTO garage (saved_at, vehicle, paint, sticker, rims, picture) VALUES (") +
                               c.values + ")");
    {
      auto store = SettingsStore::Open(file_);
      ASSERT_TRUE(Garage::Add(*store, Wash(3)));
      log_.Clear();
      const auto list = Garage::List(*store);
      ASSERT_EQ(list.size(), 2u);
      EXPECT_EQ(list[0].vehicle, "vehicle 3");
      EXPECT_EQ(list[1].picture, PictureOf(1));
      ASSERT_EQ(log_.Count(LogLevel::kError), 1u);
      EXPECT_TRUE(log_.Contains(LogLevel::kError, std::string("Garage: 1 damaged row left out (first, row 2: ") +
                                                      c.expected + ")"))
          << log_.Texts()[0];
    }
  }
  // A file holding more rows than the game ever keeps lists the newest kMaxEntries only.
  testing::RawSql(file_, "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 80) "
                         "INSERT INTO garage (saved_at, vehicle, paint, sticker, rims, picture) "
                         "SELECT 1, 'bulk ' || i, '', '', '', x'00' FROM n");
  auto store = SettingsStore::Open(file_);
  const auto list = Garage::List(*store);
  ASSERT_EQ(list.size(), static_cast<size_t>(Garage::kMaxEntries));
  EXPECT_EQ(list.front().vehicle, "bulk 80");
}

// A child process saves washes with big pictures as fast as it can and is killed with SIGKILL at
// a different moment each round; what it leaves is a whole list: consecutive entries, each with
// its own complete picture, never more than the limit.
TEST_F(GarageTable, AKillDuringASaveLeavesTheOldListOrTheNewOne) {
  int rounds = 0, grew = 0, midSave = 0;
  size_t before = 0;
  for (int delayMs : {3, 7, 12, 20, 35, 60}) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      auto store = SettingsStore::Open(file_);
      for (int n = 1000 * (rounds + 1);; ++n) Garage::Add(*store, Wash(n, 400000));
    }
    usleep(delayMs * 1000);
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));
    ++rounds;
    // A journal left behind: the kill came inside a save's transaction.
    midSave += std::filesystem::exists(tmp_.path() / "settings.db-journal");

    auto store = SettingsStore::Open(file_);
    ASSERT_TRUE(store->persistent()) << "the file survives the kill";
    const auto list = Garage::List(*store);
    EXPECT_LE(list.size(), 50u);
    for (size_t k = 0; k < list.size(); ++k) {
      const int n = std::stoi(list[k].vehicle.substr(8));
      EXPECT_EQ(list[k].picture, PictureOf(n, 400000)) << "torn entry " << list[k].vehicle;
      if (k > 0) { EXPECT_EQ(list[k].id + 1, list[k - 1].id) << "a gap in the list"; }
    }
    grew += list.size() > before;
    before = list.size();
  }
  EXPECT_GT(grew, 0) << "no save ever got through: the kills came too early to test anything";
  EXPECT_GT(midSave, 0) << "no kill came in the middle of a save";
}

}  // namespace
}  // namespace cw
