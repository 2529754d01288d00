#pragma once
#include <chrono>
#include <string>
#include <string_view>

#include "app/frame_log.h"
#include "app/options.h"

#include <memory>

class Autoplay;
class AudioPace;
namespace cw {
class Runtime;
}  // namespace cw

// Runs the game with these options; returns the process exit code.
int RunGame(const AppOptions& options);

// The app's frames on a booted runtime (its window or headless surface, renderer and UI events are
// made before the first scene wakes, so that its canvases find them). Tick() is one frame as the
// platform's frame loop (engine/platform/frame_loop.h) calls it, a desktop's loop or a browser
// page's animation callback:
//
//   presentation.Start(options);
//   FrameLoop::Run({.frame = Tick, .between = wait while in the background, .end = Finish});
class Presentation {
 public:
  explicit Presentation(cw::Runtime& runtime);
  ~Presentation();
  // What a run does (--autoplay: the automatic play-through of one wash, headless or in a window).
  void Start(const AppOptions& options);
  // One frame: with --autoplay its step first, then the runtime's frame. False once the run is over.
  bool Tick();
  // Writes the screenshot if asked; the exit code (1: the play-through got stuck, a screenshot
  // could not be written).
  int Finish();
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
  AppOptions options_;
  bool autoplaying_ = false;
  long frameLimit_ = -1, frames_ = 0;
  int exitCode_ = 0;
  std::chrono::steady_clock::time_point last_;
  std::unique_ptr<Autoplay> autoplay_;
  std::unique_ptr<AudioPace> pace_;
};
