#include "engine/platform/frame_loop.h"

#include <gtest/gtest.h>

#include <string>

namespace cw {
namespace {

// The desktop's loop: frames until one says the run is over, the wait between frames (never after
// the last), then the end once, whose code the loop returns.
TEST(FrameLoop, RunsFramesWaitsBetweenThemAndEndsOnce) {
  ASSERT_FALSE(FrameLoop::DrivenByPage());
  std::string calls;
  int frames = 0;
  const int code = FrameLoop::Run({
      .frame = [&] { calls += 'f'; return ++frames < 3; },
      .between = [&] { calls += 'w'; },
      .end = [&] { calls += 'e'; return 7; },
  });
  EXPECT_EQ(calls, "fwfwfe");
  EXPECT_EQ(code, 7);
}

TEST(FrameLoop, MissingCallbacksEndTheRunQuietly) {
  std::string calls;
  EXPECT_EQ(FrameLoop::Run({.frame = {}, .between = [&] { calls += 'w'; }, .end = [&] { calls += 'e'; return 3; }}), 3);
  EXPECT_EQ(calls, "e");
  EXPECT_EQ(FrameLoop::Run({.frame = [] { return false; }, .between = {}, .end = {}}), 0);
}

}  // namespace
}  // namespace cw
