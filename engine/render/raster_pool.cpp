/*
 * Spreads numbered tasks over long-lived threads: Run publishes a task under the mutex with a new
 * generation, each Work loop takes that generation once, and the last worker to finish lets Run
 * return.
 */
#include "engine/render/raster_pool.h"

#include <algorithm>

#include "engine/platform/threads.h"

namespace cw {

RasterPool::RasterPool(int threads) {
  // Where no thread can start, the calling thread does every task.
  const int workers = Threads::Available() ? std::max(threads, 1) - 1 : 0;
  workers_.reserve(workers);
  for (int i = 1; i <= workers; ++i) workers_.emplace_back([this, i] { Work(i); });
}

RasterPool::~RasterPool() {
  {
    std::lock_guard lock(mutex_);
    // Set under the mutex, so a worker between its check and its sleep cannot miss the wake-up.
    stop_ = true;
  }
  wake_.notify_all();
  for (std::thread& w : workers_) w.join();
}

void RasterPool::Run(int tasks, const std::function<void(int)>& task) {
  if (tasks < 1) return;
  if (tasks > 1 && !workers_.empty()) {
    {
      std::lock_guard lock(mutex_);
      task_ = &task;
      tasks_ = tasks;
      // Idle workers count too: with three workers and two tasks, workers 2 and 3 only count down,
      // so none still needs the caller's `task` after Run returns.
      pending_ = static_cast<int>(workers_.size());
      ++generation_;
    }
    wake_.notify_all();
  }
  task(0);
  if (tasks > 1 && !workers_.empty()) {
    std::unique_lock lock(mutex_);
    done_.wait(lock, [this] { return pending_ == 0; });
    task_ = nullptr;
  }
}

void RasterPool::Work(int index) {
  uint64_t seen = 0;
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [&] { return stop_ || generation_ != seen; });
    if (stop_) return;
    seen = generation_;
    const std::function<void(int)>* task = task_;
    const bool mine = index < tasks_;
    // Unlocked while drawing, or the tasks would run one after another.
    lock.unlock();
    if (mine) (*task)(index);
    lock.lock();
    if (--pending_ == 0) done_.notify_one();
  }
}

int RasterPool::UsableCores() { return Threads::UsableCores(); }

}  // namespace cw
