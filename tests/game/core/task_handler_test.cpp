// Timed tasks: due times, order within a frame, tasks added during the walk, time scale 0.
#include <gtest/gtest.h>

#include "engine/core/time.h"
#include "engine/harness/harness.h"
#include "game/core/task_handler.h"

namespace {

class TaskTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The task list is static and shared by all tests, so it is emptied before a handler can walk
    // it.
    TaskHandler::tasks().clear();
    h.BuildScene([](cw::Scene& s) { s.CreateObject("Tasks")->AddComponent<TaskHandler>(); });
    h.Step();  // the handler has started
  }
  // Tasks capture the test's locals by reference, and those are gone once the body ends. A
  // leftover task must not reach a later walk.
  void TearDown() override { TaskHandler::tasks().clear(); }
  cw::Harness h;
};

TEST_F(TaskTest, OneShotRunsOnceInTheFirstFrameAtOrAfterItsTime) {
  // Starting at 3 s or later separates a delay from an absolute time: a task due at clock time 10
  // would run after about 7 s and fail the lower bound below.
  h.StepUntil([] { return cw::Time::time() >= 3.0f; });
  const float added = cw::Time::time();
  std::vector<float> runs;
  TaskHandler::AddTask(10, false, [&] { runs.push_back(cw::Time::time()); });
  EXPECT_TRUE(runs.empty()) << "adding never runs the task";
  h.StepUntil([&] { return !runs.empty(); }, 2000);
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_GE(runs[0] - added, 10.f);
  // One frame of lateness is allowed, plus 1e-4 for float rounding, so the run must come before
  // about 10.017 s.
  EXPECT_LT(runs[0] - added, 10.f + 1.f / 60 + 1e-4f) << "in the first frame at or after its time";
  EXPECT_TRUE(TaskHandler::tasks().empty());
  h.StepSeconds(5);
  EXPECT_EQ(runs.size(), 1u);
}

TEST_F(TaskTest, EightTasksOfTenToSeventeenSecondsRunOnePerSecondInOrder) {
  const float added = cw::Time::time();
  std::vector<std::pair<int, float>> runs;
  // i is captured by value because the loop has moved on, and ended, long before any task runs.
  for (int i = 0; i < 8; ++i) TaskHandler::AddTask(10.f + i, false, [&, i] { runs.push_back({i, cw::Time::time()}); });
  h.StepSeconds(18);
  ASSERT_EQ(runs.size(), 8u);
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(runs[i].first, i);
    const float elapsed = runs[i].second - added;
    EXPECT_GE(elapsed, 10.f + i);
    // For i = 3 the run must fall between 13 s and about 13.017 s after adding.
    EXPECT_LT(elapsed, 10.f + i + 1.f / 60 + 1e-4f);
  }
}

TEST_F(TaskTest, TasksDueInTheSameFrameRunInOrderOfAdditionEvenAfterARemoval) {
  std::vector<std::string> order;
  TaskHandler::AddTask(0.5f, false, [&] { order.push_back("one-shot"); });
  TaskHandler::AddTask(0.5f, true, [&] { order.push_back("repeating"); });
  TaskHandler::AddTask(0.5f, false, [&] { order.push_back("third"); });
  h.StepUntil([&] { return !order.empty(); });
  // Removing the one-shot shifts the others down a place. A walk that still moved on by one would
  // skip "repeating" and give only "one-shot", "third" in this frame.
  EXPECT_EQ(order, (std::vector<std::string>{"one-shot", "repeating", "third"}));
  EXPECT_EQ(TaskHandler::tasks().size(), 1u);
}

TEST_F(TaskTest, RepeatingTaskRunsOncePerPeriodFromItsLastRun) {
  std::vector<float> runs;
  const float added = cw::Time::time();
  TaskHandler::AddTask(2, true, [&] { runs.push_back(cw::Time::time()); });
  // Each run may be up to a frame late and the next period counts from it, so the third can slip
  // to 6 + 3/60 = 6.05 s.
  h.StepSeconds(6.05f);
  ASSERT_EQ(runs.size(), 3u);
  EXPECT_GE(runs[0] - added, 2.f);
  for (size_t i = 1; i < runs.size(); ++i) EXPECT_GE(runs[i] - runs[i - 1], 2.f);
  // A long frame does not make it run twice: missed periods are not made up.
  h.engine().Frame(7.f);
  // The 7 s frame spans three periods of 2 s but adds a single run, from 3 to 4.
  EXPECT_EQ(runs.size(), 4u);
}

TEST_F(TaskTest, TaskAddedDuringTheWalkRunsInTheSameWalkOnlyWithDelayZero) {
  std::vector<std::string> order;
  TaskHandler::AddTask(0.1f, false, [&] {
    order.push_back("outer");
    TaskHandler::AddTask(0, false, [&] { order.push_back("now"); });
    // 0.01 s is shorter than a frame, so this task is due by the next walk, but the clock stands
    // still during the current one.
    TaskHandler::AddTask(0.01f, false, [&] { order.push_back("later"); });
  });
  h.StepUntil([&] { return !order.empty(); });
  EXPECT_EQ(order, (std::vector<std::string>{"outer", "now"}));
  h.Step();
  EXPECT_EQ(order, (std::vector<std::string>{"outer", "now", "later"}));
}

TEST_F(TaskTest, NothingFallsDueAtTimeScaleZeroAndTasksOutliveSceneLoads) {
  int runs = 0;
  TaskHandler::AddTask(1, false, [&] { ++runs; });
  // Scale 0 stops the game clock that tasks are timed by, so the 5 s stepped below add nothing to
  // the task's wait.
  cw::Time::SetTimeScale(0);
  h.StepSeconds(5);
  EXPECT_EQ(runs, 0);
  cw::Time::SetTimeScale(1);
  // A new scene with its own handler keeps the pending task and its start time.
  h.BuildScene([](cw::Scene& s) { s.CreateObject("Tasks2")->AddComponent<TaskHandler>(); });
  h.StepSeconds(1.1f);
  EXPECT_EQ(runs, 1);
}

TEST_F(TaskTest, TaskWithoutAnActionIsDroppedWithOneError) {
  TaskHandler::AddTask(std::make_shared<TimerTask>());
  h.Step(3);
  EXPECT_TRUE(TaskHandler::tasks().empty());
  // Three frames have passed, so a task that stayed in the list would have had the chance to log
  // again.
  EXPECT_EQ(h.log().Count(cw::LogLevel::kError), 1u);
}

}  // namespace
