#pragma once
#include <chrono>
#include <string>
#include <string_view>

#include "app/frame_log.h"
#include "app/options.h"

#include <memory>

namespace cw {
class Engine;
class Runtime;
}  // namespace cw

// Runs the game with these options; returns the process exit code.
int RunGame(const AppOptions& options);

// Runs the frames of a booted runtime (its window or headless surface, renderer and UI events are
// made before the first scene wakes, so that its canvases find them).
class Presentation {
 public:
  explicit Presentation(cw::Runtime& runtime);
  // Runs frames until --frames are done, the window closes or the game quits; writes the
  // screenshot if asked. Returns the exit code.
  int Run(const AppOptions& options);
  // The headless automatic play-through of one wash; 0 when it got back to the menu.
  int PlayThrough(cw::Engine& engine);
  // Starts the --frame-log record; false with `error` set when the file cannot be written.
  bool OpenFrameLog(const std::string& path, std::string& error) {
    return frameLog_.Open(path, error);
  }

 private:
  // Adds the frame that began at `start` to the frame log, if there is one.
  void LogFrame(std::chrono::steady_clock::time_point start, std::string_view step);
  cw::Runtime& runtime_;
  FrameLog frameLog_;
  long frameNumber_ = 0;
};
