#include "engine/render/raster_pool.h"

#include <gtest/gtest.h>

#include <vector>

namespace cw {
namespace {

// One pool over many runs (as the renderer keeps it across frames): every task runs once per run,
// fewer tasks than threads leave the rest idle, and what a task wrote is there when Run returns
// (plain writes, so a missing hand-over shows under the thread sanitizer too).
TEST(RasterPool, RunsEachTaskOncePerRunAcrossManyRuns) {
  for (int threads : {1, 2, 5}) {
    RasterPool pool(threads);
    EXPECT_EQ(pool.threads(), threads);
    std::vector<int> runs(threads, 0);
    std::vector<int> expected(threads, 0);
    for (int round = 0; round < 300; ++round) {
      const int tasks = 1 + round % threads;
      pool.Run(tasks, [&](int task) { runs[task] += 1; });
      for (int t = 0; t < tasks; ++t) ++expected[t];
      ASSERT_EQ(runs, expected) << threads << " threads, round " << round;
    }
  }
}

TEST(RasterPool, ExtraTasksAndNoTasksRunNothingBeyondTheThreads) {
  RasterPool pool(3);
  std::vector<int> runs(8, 0);
  pool.Run(8, [&](int task) { ++runs[task]; });
  EXPECT_EQ(runs, (std::vector<int>{1, 1, 1, 0, 0, 0, 0, 0}));
  pool.Run(0, [&](int task) { ++runs[task]; });
  EXPECT_EQ(runs[0], 1);
}

}  // namespace
}  // namespace cw
