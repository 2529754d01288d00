/*
 * Opens resource readers over archive files and over folders and checks that both give the same
 * kind of answers: sorted names, exact bytes, or a refusal with its reason in the error string.
 * Archives are made by Pack and then damaged, or put together by hand around an index; folders get
 * their names from a manifest or, without one, from a listing taken at opening. Each test builds
 * its input on disk in a temporary folder first. The last tests check the plain file functions,
 * including how they treat special files and symlinks.
 */
#include "engine/platform/resource_reader.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>

#include "engine/log/log.h"
#include "engine/platform/files.h"
#include "engine/platform/resource_archive.h"
#include "tests/support/temp_dir.h"

namespace cw {
namespace {

using testing::TempDir;

// Parent folders are made first because an ofstream does not create them. The stream is a
// temporary, closed at the end of its statement, so the file is complete when this returns.
void WriteBytes(const std::filesystem::path& p, const std::string& bytes) {
  std::filesystem::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << bytes;
}

// An archive with the index given as it is, followed by `data`: what a damaged or hand-made file
// can hold that Pack would never write.
std::string WithIndex(const std::string& index, const std::string& data = "hello") {
  // The length is passed so that the magic is copied whole, without relying on a terminator.
  std::string out(archive::kMagic, sizeof(archive::kMagic));
  const auto n = static_cast<uint32_t>(index.size());
  // The index length goes in as four bytes, low byte first: 300 (0x12C) becomes 2C 01 00 00. It is
  // the true length, so a refusal comes from what the index says.
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((n >> (8 * i)) & 0xFF));
  return out + index + data;
}

// One index entry of a five-byte file at the start of the data behind a 40-byte index.
std::string Entry(const std::string& name, uint64_t offset = archive::kHeaderSize + 40, uint64_t size = 5) {
  // The name goes in without JSON escaping. A caller can therefore pass a backslash and an n,
  // which the JSON parser turns into a real line break.
  return R"({"name": ")" + name + R"(", "offset": )" + std::to_string(offset) + R"(, "size": )" +
         std::to_string(size) + "}";
}

TEST(ResourceArchive, EveryEntryReadsBackByteForByte) {
  TempDir tmp;
  // The length is given because the first byte is zero; without it the string would be empty.
  const std::string binary("\0\x01\xFFPNG\r\n", 8);
  const std::vector<std::pair<std::string, std::string>> files = {
      {"scenes/start.json", "{\"objects\": []}"}, {"Rims/rim_1.png", binary}, {"empty.txt", ""}};
  const auto pak = tmp.path() / "assets.pak";
  WriteBytes(pak, archive::Pack(files));

  std::string error;
  auto r = ResourceReader::Open(pak.string(), &error);
  ASSERT_NE(r, nullptr) << error;
  EXPECT_TRUE(r->archive());
  // Names come back in byte order, not in the order packed: capitals sort before small letters, so
  // "Rims" precedes "empty.txt".
  EXPECT_EQ(r->names(),
            (std::vector<std::string>{"Rims/rim_1.png", "empty.txt", "scenes/start.json"}));
  for (const auto& [name, bytes] : files) {
    auto got = r->Read(name, &error);
    ASSERT_TRUE(got) << name << ": " << error;
    // For empty.txt this needs a result that is present but empty, which is not the same as a
    // failed read.
    EXPECT_EQ(*got, bytes) << name;
  }
  // A folder part of an entry's name is not an entry itself.
  EXPECT_FALSE(r->Contains("scenes"));
  EXPECT_FALSE(r->Read("missing.png", &error));
  EXPECT_NE(error.find(pak.string()), std::string::npos) << error;
}

TEST(ResourceArchive, BrokenArchivesAreRefusedWithTheReason) {
  const std::string good = archive::Pack({{"a.txt", "hello"}});
  std::string pastEnd = archive::Pack({{"a.txt", "hello"}});
  pastEnd.resize(pastEnd.size() - 2);  // the entry's last bytes are missing
  std::string hugeIndex = good;
  // The index length starts at byte 8, low byte first. These two bytes make it 65535: far past the
  // end of this small file but below the index cap, so the end check is the one that must answer.
  hugeIndex[8] = '\xFF';
  hugeIndex[9] = '\xFF';
  std::string notJson = good;
  // The first byte after the header is the index's opening bracket; replacing it leaves text that
  // is no longer JSON.
  notJson[archive::kHeaderSize] = '#';
  std::string overLimit = good;  // a header claiming an index of 16 MB + 1 in a tiny file
  const uint32_t over = archive::kMaxIndexBytes + 1;
  for (int i = 0; i < 4; ++i) overLimit[8 + i] = static_cast<char>((over >> (8 * i)) & 0xFF);
  // Each reason is a fragment that must occur in the error, so a case cannot pass by being refused
  // for something else. The two Wraps cases use 18446744073709551615, the largest 64-bit value:
  // offset plus size would wrap to 4 in one and to 11 in the other, and a check on that sum would
  // accept both. Nested is valid JSON whose only entry is a list, not an object with a name.
  const struct {
    const char* name;
    std::string bytes;
    const char* reason;
  } cases[] = {
      {"Empty", "", "too short"},
      {"WrongMagic", "PK\x03\x04 this is a zip file", "bad header"},
      {"IndexPastEnd", hugeIndex, "index reaches past the end"},
      {"IndexNotJson", notJson, "not a JSON list"},
      {"EntryPastEnd", pastEnd, "past the end of the archive"},
      {"HeaderCut", good.substr(0, 10), "too short"},
      {"IndexOverLimit", overLimit, "more than the 16777216 allowed"},
      {"IndexCut", good.substr(0, archive::kHeaderSize + 3), "index reaches past the end"},
      {"NumberBeyondADouble", WithIndex(R"([{"name": "a", "offset": 1e400, "size": 5}])"), "not a JSON list"},
      {"Nested", WithIndex(std::string(5000, '[') + std::string(5000, ']')), "lacks its name"},
      {"NegativeOffset", WithIndex(R"([{"name": "a.txt", "offset": -12, "size": 5}])"),
       "index entry 0 lacks its name, offset or size"},
      {"OffsetWraps", WithIndex("[" + Entry("a.txt", 18446744073709551615u, 5) + "]"), "reaches past the end"},
      {"SizeWraps", WithIndex("[" + Entry("a.txt", 12, 18446744073709551615u) + "]"), "reaches past the end"},
      {"AbsoluteName", WithIndex("[" + Entry("/etc/passwd") + "]"), "index entry 0 has a bad name"},
      {"NameLeavesTheRoot", WithIndex("[" + Entry("a.txt") + ", " + Entry("x/../../secret") + "]"),
       "index entry 1 has a bad name (\"..\" leaves the asset root)"},
      {"EmptyName", WithIndex("[" + Entry("") + "]"), "empty name"},
      {"NameWithALineBreak", WithIndex("[" + Entry("a\\nb") + "]"), "a control character"},
      {"NameTwice", WithIndex("[" + Entry("a.txt") + ", " + Entry("a.txt") + "]"), "is in the index twice"},
      {"IndexNotAList", WithIndex(R"({"name": "a.txt"})"), "not a JSON list"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir tmp;
    WriteBytes(tmp.path() / "x.pak", c.bytes);
    std::string error;
    EXPECT_EQ(ResourceReader::OpenArchive((tmp.path() / "x.pak").string(), &error), nullptr);
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
  }
  std::string error;
  // With nothing there to open, the error still has to name the path.
  EXPECT_EQ(ResourceReader::Open("/nonexistent/assets.pak", &error), nullptr);
  EXPECT_NE(error.find("/nonexistent/assets.pak"), std::string::npos) << error;
}

TEST(ResourceFolder, TheManifestIsTheIndex) {
  TempDir tmp;
  // The index joins the "file" values of both lists and adds the manifest itself. The "resource"
  // value "Rims/a" does not become a name.
  WriteBytes(tmp.path() / "manifest.json",
             R"({"images": [{"resource": "Rims/a", "file": "Rims/a.png"}],
                 "files": [{"file": "scenes/s.json"}], "pixels_per_unit": 100})");
  WriteBytes(tmp.path() / "Rims" / "a.png", "png");
  WriteBytes(tmp.path() / "scenes" / "s.json", "{}");
  WriteBytes(tmp.path() / "stray.txt", "not listed, so not a resource");

  std::string error;
  auto r = ResourceReader::Open(tmp.path().string(), &error);
  ASSERT_NE(r, nullptr) << error;
  EXPECT_FALSE(r->archive());
  EXPECT_EQ(r->names(), (std::vector<std::string>{"Rims/a.png", "manifest.json", "scenes/s.json"}));
  EXPECT_FALSE(r->Contains("stray.txt"));
  EXPECT_EQ(r->Read("scenes/s.json").value_or("?"), "{}");

  // Listed but gone (a half-copied install): a read error, not a crash.
  std::filesystem::remove(tmp.path() / "Rims" / "a.png");
  EXPECT_FALSE(r->Read("Rims/a.png", &error));
  EXPECT_FALSE(error.empty());
}

// A manifest is data too: names that would leave the folder are left out with one line, and a
// listed FIFO is refused when read instead of blocking the game.
TEST(ResourceFolder, BadManifestNamesAreLeftOutAndOnlyRegularFilesAreRead) {
  TempDir tmp;
  const auto dir = tmp.path() / "assets";
  // This file really exists beside the asset folder, so leaving out its names cannot be put down
  // to a missing file.
  WriteBytes(tmp.path() / "secret.txt", "outside the assets");
  WriteBytes(dir / "ok.txt", "fine");
  ASSERT_EQ(mkfifo((dir / "pipe").c_str(), 0600), 0);
  std::filesystem::create_directories(dir / "folder");
  // Seven entries, three of them bad names: the one with "..", the absolute path and the empty
  // one. The number 7 is no string and adds neither a name nor to the count of bad ones.
  WriteBytes(dir / "manifest.json",
             R"({"files": [{"file": "ok.txt"}, {"file": "../secret.txt"}, {"file": ")" +
                 (tmp.path() / "secret.txt").string() + R"("}, {"file": ""}, {"file": "pipe"},
                           {"file": "folder"}, {"file": 7}]})");
  LogCapture log;
  std::string error;
  auto r = ResourceReader::Open(dir.string(), &error);
  ASSERT_NE(r, nullptr) << error;
  // The pipe and the folder stay listed because their names are fine; what they are is checked
  // only when they are read.
  EXPECT_EQ(r->names(), (std::vector<std::string>{"folder", "manifest.json", "ok.txt", "pipe"}));
  ASSERT_EQ(log.Count(LogLevel::kError), 1u);
  EXPECT_TRUE(log.Contains(LogLevel::kError, "manifest.json lists 3 bad names, first \"\" (empty name); left out"))
      << log.Texts()[0];
  EXPECT_EQ(r->Read("ok.txt").value_or("?"), "fine");
  for (const char* name : {"pipe", "folder"}) {
    EXPECT_FALSE(r->Read(name, &error)) << name;
    EXPECT_NE(error.find("not a regular file"), std::string::npos) << error;
    // Reading just the first bytes must refuse them too, since opening a pipe for that would block
    // just the same.
    EXPECT_FALSE(r->ReadHead(name, 24, &error)) << name;
  }
}

TEST(ResourceFolder, WithoutAManifestItsFilesAreListedOnceWhenOpened) {
  TempDir tmp;
  WriteBytes(tmp.path() / "Sounds" / "beep.wav", "RIFF");
  std::string error;
  auto r = ResourceReader::Open(tmp.path().string(), &error);
  ASSERT_NE(r, nullptr) << error;
  // Written after opening, so it must be absent from the names below.
  WriteBytes(tmp.path() / "later.txt", "x");
  EXPECT_EQ(r->names(), std::vector<std::string>{"Sounds/beep.wav"});
}

TEST(ResourceFolder, AManifestThatIsNotAnObjectIsRefused) {
  TempDir tmp;
  // A list cut off in the middle. A manifest that is present but unusable fails the opening; the
  // reader does not fall back to listing the folder as it does when there is none.
  WriteBytes(tmp.path() / "manifest.json", "[1, 2");
  std::string error;
  EXPECT_EQ(ResourceReader::Open(tmp.path().string(), &error), nullptr);
  EXPECT_NE(error.find("manifest.json"), std::string::npos) << error;
}

TEST(PlatformFiles, WriteAppendAndReadBack) {
  TempDir tmp;
  const std::string file = (tmp.path() / "log.txt").string();
  std::string error;
  ASSERT_TRUE(Files::Write(file, "one\n", &error)) << error;
  ASSERT_TRUE(Files::Append(file, "two\n", &error)) << error;
  EXPECT_EQ(Files::Read(file).value_or("?"), "one\ntwo\n");
  EXPECT_FALSE(Files::Exists(file + ".new")) << "the side file is renamed over the target";
  EXPECT_FALSE(Files::Read((tmp.path() / "none").string(), &error));
  EXPECT_FALSE(error.empty());
  // Write does not create missing parent folders; it fails.
  EXPECT_FALSE(Files::Write((tmp.path() / "no" / "dir" / "f").string(), "x", &error));
}

// What is not a regular file of a sensible size is never read: a FIFO (whose open would wait for a
// writer for good), a device without end, a file past its kind's cap; and a symlink that leads out
// of the folder it must stay in is refused. Each comes back at once with its reason.
TEST(PlatformFiles, OnlyRegularFilesWithinTheirCapAndTheirFolderAreRead) {
  TempDir tmp;
  const auto dir = tmp.path() / "data";
  WriteBytes(dir / "ok.json", "{}");
  WriteBytes(tmp.path() / "outside.json", "{\"secret\": 1}");
  ASSERT_EQ(mkfifo((dir / "fifo.json").c_str(), 0600), 0);
  std::filesystem::create_symlink("/dev/zero", dir / "zero.json");
  std::filesystem::create_symlink(tmp.path() / "outside.json", dir / "out.json");
  // A relative target is resolved from the link's own folder, so this one stays inside.
  std::filesystem::create_symlink("ok.json", dir / "in.json");
  std::filesystem::create_directories(dir / "sub");
  // Here the link is in the middle of the path: sub/up/outside.json ends in a plain file, so
  // looking at the last part alone would not show that it leaves the folder.
  std::filesystem::create_directory_symlink(tmp.path(), dir / "sub" / "up");
  {
    // The stream only creates the file, because resize_file needs one that exists. Growing it to
    // one byte over the cap gives 1048577 bytes without writing them.
    std::ofstream big(dir / "big.json");
    std::filesystem::resize_file(dir / "big.json", Files::kMaxConfigBytes + 1);
  }
  const struct {
    const char* name;
    std::string path;
    bool inside;  // read with ReadInside (the data folder) rather than Read
    const char* why;  // empty: it reads
  } cases[] = {
      {"a FIFO", (dir / "fifo.json").string(), false, "not a regular file"},
      {"/dev/zero", "/dev/zero", false, "not a regular file"},
      {"a symlink to /dev/zero", (dir / "zero.json").string(), false, "not a regular file"},
      {"a folder", dir.string(), false, "not a regular file"},
      {"past the config cap", (dir / "big.json").string(), false, "larger than 1048576 bytes (1048577)"},
      {"a symlink out of the data folder", (dir / "out.json").string(), true, "a symlink that leads out of"},
      {"through a folder symlink out", (dir / "sub" / "up" / "outside.json").string(), true,
       "a symlink that leads out of"},
      {"a symlink within it", (dir / "in.json").string(), true, ""},
      {"a plain file", (dir / "ok.json").string(), true, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string error;
    // Both calls get the same cap; ReadInside also takes the folder that the path must stay in
    // once its links are followed.
    const auto text = c.inside ? Files::ReadInside(dir.string(), c.path, &error, Files::kMaxConfigBytes)
                               : Files::Read(c.path, &error, Files::kMaxConfigBytes);
    if (*c.why == '\0') {
      EXPECT_EQ(text.value_or("?"), "{}") << error;
    } else {
      EXPECT_FALSE(text);
      EXPECT_NE(error.find(c.why), std::string::npos) << error;
    }
  }
  // An asset folder's manifest may name a symlink: what it leads to outside is not read.
  WriteBytes(dir / "manifest.json", R"({"files": [{"file": "out.json"}, {"file": "in.json"}]})");
  std::string error;
  auto r = ResourceReader::Open(dir.string(), &error);
  // Opening succeeds because "out.json" is a proper name inside the folder; only a read finds out
  // where the link leads.
  ASSERT_NE(r, nullptr) << error;
  EXPECT_FALSE(r->Read("out.json", &error));
  EXPECT_NE(error.find("a symlink that leads out of"), std::string::npos) << error;
  EXPECT_FALSE(r->ReadHead("out.json", 4, &error));
  EXPECT_EQ(r->Read("in.json").value_or("?"), "{}");
}

}  // namespace
}  // namespace cw
