// The debug log: every line is one line, whatever the data quoted in it holds.
#include "engine/log/log.h"

#include <gtest/gtest.h>

namespace cw {
namespace {

TEST(LogTest, ControlCharactersInALineAreEscapedNotWritten) {
  Log::SetConsoleEnabled(false);
  LogCapture log;
  const struct {
    std::string raw;
    std::string written;
  } cases[] = {
      {"Ad unit \"x\n[error] forged\"", "Ad unit \"x\\n[error] forged\""},
      {"a\r\tb", "a\\r\\tb"},
      {std::string("nul\0esc\x1b[2Jdel\x7f", 15), "nul\\x00esc\\x1b[2Jdel\\x7f"},
      {"plain text, caf\xc3\xa9 and \\n as typed", "plain text, caf\xc3\xa9 and \\n as typed"},
  };
  for (const auto& c : cases) {
    log.Clear();
    Log::Error(c.raw);
    ASSERT_EQ(log.Texts().size(), 1u);
    EXPECT_EQ(log.Texts()[0], c.written);
    EXPECT_FALSE(HasControls(log.Texts()[0]));
  }
  Log::SetConsoleEnabled(true);
}

}  // namespace
}  // namespace cw
