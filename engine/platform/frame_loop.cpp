/*
 * Runs the frame callback until it returns false or is missing, then the end callback, whose
 * result becomes the exit code (0 without one).
 */
#include "engine/platform/frame_loop.h"

#include <memory>

#include "engine/log/log.h"

#ifdef __EMSCRIPTEN__
#include <emscripten/emscripten.h>
#endif

namespace cw::FrameLoop {

#ifdef __EMSCRIPTEN__
namespace {

void PageFrame(void* arg) {
  auto* callbacks = static_cast<Callbacks*>(arg);
  if (callbacks->frame && callbacks->frame()) return;
  emscripten_cancel_main_loop();
  const int code = callbacks->end ? callbacks->end() : 0;
  // Run put the callbacks on the heap so that they outlive it; they are freed here, after end has
  // run.
  delete callbacks;
  Log::Info("FrameLoop: the run ended with code " + std::to_string(code));
  emscripten_force_exit(code);
}

}  // namespace

int Run(Callbacks callbacks) {
  // fps 0: the browser's animation frames; no simulated infinite loop, so main returns.
  emscripten_set_main_loop_arg(&PageFrame, new Callbacks(std::move(callbacks)), 0, 0);
  return 0;
}

bool DrivenByPage() { return true; }

#else

int Run(Callbacks callbacks) {
  while (callbacks.frame && callbacks.frame()) {
    if (callbacks.between) callbacks.between();
  }
  return callbacks.end ? callbacks.end() : 0;
}

bool DrivenByPage() { return false; }

#endif

}  // namespace cw::FrameLoop
