/*
 * Checks a file read with a size limit and a writer that stays open across pieces, each against
 * real files in the test's own temporary folder. A failure shows as a false or empty result with a
 * reason in the caller's string.
 */
#include "engine/platform/files.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/temp_dir.h"

namespace cw {
namespace {

using testing::TempDir;

TEST(FilesReadAtMost, ReadsUpToTheLimitAndRefusesMoreUnread) {
  TempDir dir;
  const std::string file = (dir.path() / "picture.png").string();
  ASSERT_TRUE(Files::Write(file, "0123456789"));
  std::string error;
  // The limit is inclusive: ten bytes pass a limit of 10 and fail one of 9.
  EXPECT_EQ(Files::ReadAtMost(file, 10, &error).value_or("?"), "0123456789") << error;
  EXPECT_FALSE(Files::ReadAtMost(file, 9, &error));
  EXPECT_EQ(error, "is 10 bytes, more than the 9 allowed");
  EXPECT_FALSE(Files::ReadAtMost((dir.path() / "missing.png").string(), 10, &error));
  EXPECT_EQ(error.rfind("cannot be read: ", 0), 0u) << error;
}

TEST(FilesOutputFile, WritesPiecesInOrderAndEmptiesAnOldFileOnOpen) {
  TempDir dir;
  const std::string file = (dir.path() / "frames.tsv").string();
  // At 29 bytes this outlasts the 14 written below, so leftovers would show.
  ASSERT_TRUE(Files::Write(file, "an older, longer run's lines\n"));
  {
    Files::OutputFile out;
    ASSERT_TRUE(out.Open(file));
    EXPECT_TRUE(out.open());
    EXPECT_TRUE(out.Write("1\tmenu\n"));
    EXPECT_TRUE(out.Write(""));
    EXPECT_TRUE(out.Write("2\tmenu\n"));
  }
  EXPECT_EQ(Files::Read(file).value_or("?"), "1\tmenu\n2\tmenu\n");
}

TEST(FilesOutputFile, AnUnwritablePlaceIsAnErrorAndLaterWritesFailQuietly) {
  TempDir dir;
  Files::OutputFile out;
  std::string error;
  EXPECT_FALSE(out.Open((dir.path() / "no/such/folder/frames.tsv").string(), &error));
  EXPECT_FALSE(error.empty());
  EXPECT_FALSE(out.open());
  EXPECT_FALSE(out.Write("lost", &error));
}

}  // namespace
}  // namespace cw
