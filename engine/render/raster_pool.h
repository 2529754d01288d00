#pragma once
// A small set of worker threads kept for the life of their owner, so a frame's bands do not pay for
// starting threads (tens of microseconds each, and worse on a busy one- or two-core machine).
//
//   RasterPool pool(RasterPool::UsableCores());
//   pool.Run(4, [&](int task) { DrawBand(task); });  // returns when all four are done
//
// Run is called from one thread at a time (the renderer's); the destructor stops and joins the
// workers.

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace cw {

class RasterPool {
 public:
  // `threads` - 1 workers (at least none): the caller's thread is the first of them.
  explicit RasterPool(int threads);
  ~RasterPool();
  RasterPool(const RasterPool&) = delete;
  RasterPool& operator=(const RasterPool&) = delete;

  int threads() const { return static_cast<int>(workers_.size()) + 1; }
  // Runs task(0) .. task(tasks - 1), task 0 on the calling thread, task i on worker i; tasks past
  // threads() are not run. Returns once every task has finished.
  void Run(int tasks, const std::function<void(int)>& task);

  // Cores this process may run on (its CPU affinity where the system tells it), at least 1.
  static int UsableCores();

 private:
  void Work(int index);

  std::mutex mutex_;
  std::condition_variable wake_, done_;
  const std::function<void(int)>* task_ = nullptr;
  int tasks_ = 0;
  int pending_ = 0;  // workers yet to finish the current generation
  uint64_t generation_ = 0;
  bool stop_ = false;
  std::vector<std::thread> workers_;
};

}  // namespace cw
