#include "engine/platform/resource_reader.h"

#include <gtest/gtest.h>

#include <fstream>

#include "engine/platform/files.h"
#include "engine/platform/resource_archive.h"
#include "tests/support/temp_dir.h"

namespace cw {
namespace {

using testing::TempDir;

void WriteBytes(const std::filesystem::path& p, const std::string& bytes) {
  std::filesystem::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << bytes;
}

TEST(ResourceArchive, EveryEntryReadsBackByteForByte) {
  TempDir tmp;
  const std::string binary("\0\x01\xFFPNG\r\n", 8);
  const std::vector<std::pair<std::string, std::string>> files = {
      {"scenes/start.json", "{\"objects\": []}"}, {"Rims/rim_1.png", binary}, {"empty.txt", ""}};
  const auto pak = tmp.path() / "assets.pak";
  WriteBytes(pak, archive::Pack(files));

  std::string error;
  auto r = ResourceReader::Open(pak.string(), &error);
  ASSERT_NE(r, nullptr) << error;
  EXPECT_TRUE(r->archive());
  EXPECT_EQ(r->names(),
            (std::vector<std::string>{"Rims/rim_1.png", "empty.txt", "scenes/start.json"}));
  for (const auto& [name, bytes] : files) {
    auto got = r->Read(name, &error);
    ASSERT_TRUE(got) << name << ": " << error;
    EXPECT_EQ(*got, bytes) << name;
  }
  EXPECT_FALSE(r->Contains("scenes"));
  EXPECT_FALSE(r->Read("missing.png", &error));
  EXPECT_NE(error.find(pak.string()), std::string::npos) << error;
}

TEST(ResourceArchive, BrokenArchivesAreRefusedWithTheReason) {
  const std::string good = archive::Pack({{"a.txt", "hello"}});
  std::string pastEnd = archive::Pack({{"a.txt", "hello"}});
  pastEnd.resize(pastEnd.size() - 2);  // the entry's last bytes are missing
  std::string hugeIndex = good;
  hugeIndex[8] = '\xFF';
  hugeIndex[9] = '\xFF';
  std::string notJson = good;
  notJson[archive::kHeaderSize] = '#';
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
  EXPECT_EQ(ResourceReader::Open("/nonexistent/assets.pak", &error), nullptr);
  EXPECT_NE(error.find("/nonexistent/assets.pak"), std::string::npos) << error;
}

TEST(ResourceFolder, TheManifestIsTheIndex) {
  TempDir tmp;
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

TEST(ResourceFolder, WithoutAManifestItsFilesAreListedOnceWhenOpened) {
  TempDir tmp;
  WriteBytes(tmp.path() / "Sounds" / "beep.wav", "RIFF");
  std::string error;
  auto r = ResourceReader::Open(tmp.path().string(), &error);
  ASSERT_NE(r, nullptr) << error;
  WriteBytes(tmp.path() / "later.txt", "x");
  EXPECT_EQ(r->names(), std::vector<std::string>{"Sounds/beep.wav"});
}

TEST(ResourceFolder, AManifestThatIsNotAnObjectIsRefused) {
  TempDir tmp;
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
  EXPECT_FALSE(Files::Write((tmp.path() / "no" / "dir" / "f").string(), "x", &error));
}

}  // namespace
}  // namespace cw
