// carwash --frame-log: one tab-separated line per frame (number, scene, milliseconds), and a log
// that cannot be written stops the game with one message before any frame runs.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"

namespace {

// Runs carwash with `args`; returns the exit code and fills `out` with what it printed.
int RunGame(const std::string& args, std::string& out) {
  // The shell splits this line into arguments, so a path in `args` must hold no spaces. Joining
  // stderr to stdout lets the tests find error messages in `out`.
  const std::string cmd = std::string(CW_CARWASH) + " " + args + " 2>&1";
  FILE* pipe = popen(cmd.c_str(), "r");
  if (!pipe) return -1;
  char buf[512];
  while (size_t n = fread(buf, 1, sizeof buf, pipe)) out.append(buf, n);
  // pclose waits for the child and returns a wait status, not an exit code, so it has to be
  // decoded. A run that did not exit normally becomes -1, which no test expects.
  const int status = pclose(pipe);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Runs a headless game with `args`, a data folder and a frame log in `dir`; returns the log's
// lines (none when the game did not exit 0, with what it printed as the failure).
std::vector<std::string> FrameLogOf(const cw::testing::TempDir& dir, const std::string& args) {
  const auto log = dir.path() / "frames.tsv";
  std::string out;
  const int code = RunGame("--headless " + args + " --data-dir " + (dir.path() / "data").string() +
                               " --frame-log " + log.string(),
                           out);
  EXPECT_EQ(code, 0) << out;
  std::vector<std::string> lines;
  if (code != 0) return lines;
  std::ifstream in(log);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

TEST(FrameLog, OneLinePerFrameWithNumberSceneAndMilliseconds) {
  cw::testing::TempDir dir;
  const std::vector<std::string> lines = FrameLogOf(dir, "--frames 6");
  ASSERT_EQ(lines.size(), 6u);
  for (size_t i = 0; i < lines.size(); ++i) {
    std::istringstream fields(lines[i]);
    std::string number, scene, ms, extra;
    ASSERT_TRUE(std::getline(fields, number, '\t') && std::getline(fields, scene, '\t') &&
                std::getline(fields, ms, '\t'))
        << lines[i];
    EXPECT_FALSE(std::getline(fields, extra, '\t')) << "three columns outside the autoplay";
    EXPECT_EQ(number, std::to_string(i));
    EXPECT_EQ(scene, "Start");
    size_t used = 0;
    const double value = std::stod(ms, &used);
    EXPECT_EQ(used, ms.size()) << ms;
    EXPECT_GT(value, 0.0);
    EXPECT_LT(value, 60000.0);
  }
}

// --frames cuts the autoplay short (for a screenshot of that moment): exactly that many frames,
// each with the autoplay's step, and a clean exit.
TEST(FrameLog, AutoplayStopsAfterTheFramesAsked) {
  cw::testing::TempDir dir;
  const std::vector<std::string> lines = FrameLogOf(dir, "--autoplay --frames 40");
  ASSERT_EQ(lines.size(), 40u);
  for (const std::string& line : lines) {
    std::istringstream fields(line);
    std::string number, scene, ms, step;
    ASSERT_TRUE(std::getline(fields, number, '\t') && std::getline(fields, scene, '\t') &&
                std::getline(fields, ms, '\t') && std::getline(fields, step, '\t'))
        << "the autoplay's step is the fourth column: " << line;
    EXPECT_FALSE(step.empty()) << line;
  }
}

TEST(FrameLog, AnUnwritableLogIsOneMessageAndNoRun) {
  cw::testing::TempDir dir;
  std::string out;
  EXPECT_EQ(RunGame("--headless --frames 3 --data-dir " + (dir.path() / "data").string() +
                        " --frame-log " + (dir.path() / "no/such/folder/frames.tsv").string(),
                    out),
            1);
  EXPECT_NE(out.find("carwash: cannot write the frame log"), std::string::npos) << out;
  // RunGame appends to `out`, so without this the second search would also look through the first
  // run's message.
  out.clear();
  EXPECT_EQ(RunGame("--frame-log", out), 2) << "a missing value is a usage error";
  EXPECT_NE(out.find("--frame-log needs a value"), std::string::npos) << out;
}

}  // namespace
