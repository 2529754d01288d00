// The garage table beside the settings: entries come back newest first across a restart with
// their pictures and photo files, the 51st drops the oldest (and its photo), a table from before
// the photos still reads, photo names the game did not make are never read, and a save killed at
// any moment leaves the old list or the new one, never a torn entry or a half-written photo.
#include "engine/settings/garage_table.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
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

GarageEntry Wash(int n, size_t pictureSize = 3000, size_t photoSize = 0) {
  return {.vehicle = "vehicle " + std::to_string(n),
          .paint = "paint_" + std::to_string(n % 10),
          .sticker = n % 2 ? "sticker_1" : "",
          .rims = "rim_" + std::to_string(n % 8),
          .picture = PictureOf(n, pictureSize),
          .photo = photoSize ? PictureOf(n + 7, photoSize) : std::vector<uint8_t>{},
          .wheels = "rim_" + std::to_string(n % 8) + " 0.25 0.7 0.09"};
}

std::vector<uint8_t> FileBytes(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::string> FilesIn(const std::filesystem::path& dir) {
  std::vector<std::string> out;
  if (std::filesystem::is_directory(dir))
    for (const auto& e : std::filesystem::directory_iterator(dir)) out.push_back(e.path().filename().string());
  std::sort(out.begin(), out.end());
  return out;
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
  for (int n = 1; n <= 50; ++n) ASSERT_TRUE(Garage::Add(*store, Wash(n, 16)));
  ASSERT_EQ(Garage::List(*store).size(), 50u);
  EXPECT_EQ(Garage::List(*store).back().vehicle, "vehicle 1");
  ASSERT_TRUE(Garage::Add(*store, Wash(51, 16)));
  const auto list = Garage::List(*store);
  ASSERT_EQ(list.size(), 50u);
  EXPECT_EQ(list.front().vehicle, "vehicle 51");
  EXPECT_EQ(list.back().vehicle, "vehicle 2");
  EXPECT_EQ(testing::RawSql(file_, "SELECT count(*) FROM garage"), std::vector<std::string>{"50"});
}

// Each photo is a file beside the database, named by its row, read back after a restart; the
// oldest past the limit take theirs with them, files a save left without a row go at the next
// save, and what else is in the folder is not the garage's to touch.
TEST_F(GarageTable, PhotosAreFilesThatComeAndGoWithTheirRows) {
  const std::filesystem::path photos = tmp_.path() / "garage";
  {
    auto store = SettingsStore::Open(file_);
    for (int n = 1; n <= 50; ++n) ASSERT_TRUE(Garage::Add(*store, Wash(n, 16, 500)));
  }
  auto store = SettingsStore::Open(file_);
  auto list = Garage::List(*store);
  ASSERT_EQ(list.size(), 50u);
  for (const GarageEntry& e : list) {
    SCOPED_TRACE(e.vehicle);
    EXPECT_EQ(std::filesystem::path(e.photoFile), photos / (std::to_string(e.id) + ".png"));
    EXPECT_EQ(FileBytes(e.photoFile), PictureOf(std::stoi(e.vehicle.substr(8)) + 7, 500));
    EXPECT_EQ(e.wheels, Wash(std::stoi(e.vehicle.substr(8))).wheels);
  }
  EXPECT_EQ(FilesIn(photos).size(), 50u);
  const std::string oldest = list.back().photoFile;
  // Left by saves that never committed (or by a kill while writing), and a file of someone else's.
  for (const char* stray : {"900.png", "901.png.new", "notes.txt"}) std::ofstream(photos / stray) << "x";
  ASSERT_TRUE(Garage::Add(*store, Wash(51, 16, 500)));
  list = Garage::List(*store);
  EXPECT_EQ(list.back().vehicle, "vehicle 2");
  EXPECT_FALSE(std::filesystem::exists(oldest)) << "the dropped wash's photo goes with it";
  std::vector<std::string> want{"notes.txt"};
  for (const GarageEntry& e : list) want.push_back(std::to_string(e.id) + ".png");
  std::sort(want.begin(), want.end());
  EXPECT_EQ(FilesIn(photos), want);
  EXPECT_EQ(log_.Count(LogLevel::kError), 0u);
}

// A database from before the photos (no photo or wheels column): its washes come back without
// them, and the next save adds the columns and keeps every row.
TEST_F(GarageTable, AnOlderTableReadsAndGetsTheNewColumnsOnTheNextSave) {
  SettingsStore::Open(file_)->SetInt("Hand", 3);
  testing::RawSql(file_,
                  "CREATE TABLE garage (id INTEGER PRIMARY KEY AUTOINCREMENT, saved_at INTEGER NOT NULL, vehicle "
                  "TEXT NOT NULL, paint TEXT NOT NULL, sticker TEXT NOT NULL, rims TEXT NOT NULL, picture BLOB NOT NULL)");
  testing::RawSql(file_, "INSERT INTO garage (saved_at, vehicle, paint, sticker, rims, picture) VALUES "
                         "(1798000000, 'taxi', 'paint_2', '', '', x'0102'), (1798000060, 'bus', '', '', 'rim_4', x'0304')");
  auto store = SettingsStore::Open(file_);
  auto list = Garage::List(*store);
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].vehicle, "bus");
  EXPECT_EQ(list[1].paint, "paint_2");
  EXPECT_EQ(list[1].picture, (std::vector<uint8_t>{1, 2}));
  for (const GarageEntry& e : list) EXPECT_TRUE(e.photoFile.empty() && e.wheels.empty());
  ASSERT_TRUE(Garage::Add(*store, Wash(3, 16, 200)));
  list = Garage::List(*store);
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[0].vehicle, "vehicle 3");
  EXPECT_EQ(FileBytes(list[0].photoFile), PictureOf(10, 200));
  EXPECT_EQ(list[2].vehicle, "taxi");
  EXPECT_EQ(list[2].picture, (std::vector<uint8_t>{1, 2}));
  EXPECT_TRUE(list[2].photoFile.empty());
  EXPECT_EQ(store->GetInt("Hand", 0), 3);
  EXPECT_EQ(log_.Count(LogLevel::kError), 0u);
}

// A photo name in the file that is not the one the game gives that row (an edited or damaged
// file) is never read: the wash comes back with its card picture, one error line for them all.
TEST_F(GarageTable, PhotoNamesTheGameDidNotMakeAreNotRead) {
  {
    auto store = SettingsStore::Open(file_);
    for (int n = 1; n <= 2; ++n) ASSERT_TRUE(Garage::Add(*store, Wash(n, 16, 100)));
  }
  for (const char* name : {"../settings.db", "/etc/passwd", "garage/2.png", "garage/1.png/../../settings.db",
                           "garage/1.PNG", "garage/01.png"}) {
    SCOPED_TRACE(name);
    testing::RawSql(file_, std::string("UPDATE garage SET photo = '") + name + "' WHERE id = 1");
    auto store = SettingsStore::Open(file_);
    log_.Clear();
    const auto list = Garage::List(*store);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].photoFile, (tmp_.path() / "garage" / "2.png").string());
    EXPECT_EQ(list[1].photoFile, "");
    EXPECT_EQ(list[1].picture, PictureOf(1, 16)) << "the wash itself is kept";
    EXPECT_EQ(log_.Count(LogLevel::kError), 1u);
    EXPECT_TRUE(log_.Contains(LogLevel::kError, "1 photo name the game did not make ignored"));
  }
}

// A store that lives in memory keeps its washes for the run, without photo files anywhere.
TEST_F(GarageTable, AStoreInMemoryKeepsNoPhotoFile) {
  auto store = SettingsStore::OpenInMemory();
  ASSERT_TRUE(Garage::Add(*store, Wash(1, 16, 100)));
  const auto list = Garage::List(*store);
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].photoFile, "");
  EXPECT_EQ(log_.Count(LogLevel::kWarning), 1u);
  EXPECT_FALSE(std::filesystem::exists("garage"));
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
  // A file holding more rows than the game ever keeps lists the newest 50 only.
  testing::RawSql(file_, "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 80) "
                         "INSERT INTO garage (saved_at, vehicle, paint, sticker, rims, picture) "
                         "SELECT 1, 'bulk ' || i, '', '', '', x'00' FROM n");
  auto store = SettingsStore::Open(file_);
  const auto list = Garage::List(*store);
  ASSERT_EQ(list.size(), 50u);
  EXPECT_EQ(list.front().vehicle, "bulk 80");
}

// A child process saves washes with big pictures and photos and is killed with SIGKILL at one
// step of a save each round, inside its transaction and just after it; what it leaves is a whole
// list: consecutive entries, each with its own complete picture and photo file, never more than
// the limit, and exactly the saves that committed.
TEST_F(GarageTable, AKillDuringASaveLeavesTheOldListOrTheNewOne) {
  const struct {
    const char* step;
    bool inside;   // in the transaction: the save is lost
    bool journal;  // and it had written, so its rollback journal is left
  } kills[] = {{"begun", true, false}, {"row written", true, true}, {"photo written", true, true},
               {"trimmed", true, true}, {"committed", false, false}};
  size_t before = 0;
  int round = 0;
  for (const auto& k : kills) {
    SCOPED_TRACE(k.step);
    const int whole = round + 1;  // saves that finish before the one killed
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      auto store = SettingsStore::Open(file_);
      int done = 0;
      Garage::SetSaveStepHook([&](const char* step) {
        if (done == whole && std::string(step) == k.step) kill(getpid(), SIGKILL);
      });
      for (int n = 1000 * (round + 1); done <= whole; ++n, ++done) Garage::Add(*store, Wash(n, 400000, 300000));
      _exit(3);  // the step never came
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the save never reached " << k.step;
    ++round;
    EXPECT_EQ(std::filesystem::exists(tmp_.path() / "settings.db-journal"), k.journal);

    auto store = SettingsStore::Open(file_);
    ASSERT_TRUE(store->persistent()) << "the file survives the kill";
    const auto list = Garage::List(*store);
    EXPECT_EQ(list.size(), std::min<size_t>(50, before + whole + (k.inside ? 0 : 1)));
    for (size_t i = 0; i < list.size(); ++i) {
      const int n = std::stoi(list[i].vehicle.substr(8));
      EXPECT_EQ(list[i].picture, PictureOf(n, 400000)) << "torn entry " << list[i].vehicle;
      EXPECT_EQ(FileBytes(list[i].photoFile), PictureOf(n + 7, 300000)) << "torn photo " << list[i].vehicle;
      if (i > 0) {
        EXPECT_EQ(list[i].id + 1, list[i - 1].id) << "a gap in the list";
      }
    }
    before = list.size();
  }
  // The next save clears what the kills left in the photo folder: one file per row.
  auto store = SettingsStore::Open(file_);
  ASSERT_TRUE(Garage::Add(*store, Wash(1, 16, 100)));
  EXPECT_EQ(FilesIn(tmp_.path() / "garage").size(), Garage::List(*store).size());
}

}  // namespace
}  // namespace cw
