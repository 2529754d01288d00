#pragma once
// Timed tasks: run an action once after a delay, or again and again at a fixed interval, from the
// frame update. The task list belongs to the class and lives for the whole run; every active
// TaskHandler walks it once per frame.

#include <functional>
#include <memory>
#include <vector>

#include "engine/core/behaviour.h"

struct TimerTask {
  float Delay = 0;           // seconds before the run, and between runs when repeating
  bool IsRepeatble = false;  // true: runs every Delay seconds until the app ends
  std::function<void()> Task;
};

struct TaskRunner {
  bool IsExecuted = false;
  float StartTime = 0;              // game-clock time the delay is measured from
  std::shared_ptr<TimerTask> Task;  // shared with the caller, not copied

  TaskRunner(bool isExecuted, std::shared_ptr<TimerTask> task);
};

class TaskHandler : public cw::Behaviour {
 public:
  static std::vector<TaskRunner>& tasks();

  // Appends the task with the clock of now as its start; never runs it in this call.
  static void AddTask(std::shared_ptr<TimerTask> task);
  static void AddTask(float delay, bool isRepeatable, std::function<void()> task);

  // The walk: runs every due task in order of addition. Tasks added by an action during the walk
  // are reached in the same walk.
  void CheckTask();

  void Update() override { CheckTask(); }
};
