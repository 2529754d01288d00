/*
 * Keeps one process-wide list of timed actions and runs those whose delay has passed. Both AddTask
 * forms end in the same append, which stamps the runner with the clock of that moment. CheckTask
 * compares that stamp with a clock read once per walk, then restamps a repeating task or erases a
 * finished one.
 */
#include "game/core/task_handler.h"

#include "engine/core/time.h"
#include "engine/log/log.h"
#include "engine/platform/process_state.h"

TaskRunner::TaskRunner(bool isExecuted, std::shared_ptr<TimerTask> task)
    : IsExecuted(isExecuted), StartTime(cw::Time::time()), Task(std::move(task)) {}

namespace {
struct Tasks {
  std::vector<TaskRunner> list;
};
}  // namespace

std::vector<TaskRunner>& TaskHandler::tasks() { return cw::ProcessState::Get<Tasks>("TaskHandler").list; }

void TaskHandler::AddTask(std::shared_ptr<TimerTask> task) {
  if (!task) {
    cw::Log::Error("TaskHandler.AddTask: no task given; nothing scheduled");
    return;
  }
  tasks().emplace_back(false, std::move(task));
}

void TaskHandler::AddTask(float delay, bool isRepeatable, std::function<void()> task) {
  auto t = std::make_shared<TimerTask>();
  t->Delay = delay;
  t->IsRepeatble = isRepeatable;
  t->Task = std::move(task);
  AddTask(std::move(t));
}

void TaskHandler::CheckTask() {
  auto& list = tasks();
  const float now = cw::Time::time();
  // The length is read afresh at every step, and actions may append: index, never iterator.
  size_t i = 0;
  while (i < list.size()) {
    if (list[i].IsExecuted) {
      ++i;
      continue;
    }
    // An own pointer keeps the task alive while its action runs, whatever happens to the runner it
    // came from.
    std::shared_ptr<TimerTask> task = list[i].Task;
    if (now - list[i].StartTime < task->Delay) {
      ++i;
      continue;
    }
    if (task->Task) {
      task->Task();
    } else {
      cw::Log::Error("TaskHandler: a task without an action fell due; it is dropped");
    }
    // The action may have appended to the list, so the runner is read again by position.
    TaskRunner& runner = list[i];
    if (task->IsRepeatble && task->Task) {
      runner.IsExecuted = false;
      // Counted from this walk, not from the due time: a delay of 1 due at 1.0 but run at 1.3 is
      // next due at 2.3.
      runner.StartTime = now;
      ++i;
    } else {
      runner.IsExecuted = true;
      list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
    }
  }
}
