#pragma once
#include <filesystem>
#include <string>
#include <string_view>

#include "app/frame_log.h"
#include "app/options.h"

#include <memory>

namespace cw {
class Engine;
class EventSystem;
class Renderer;
class Window;
}  // namespace cw

// Runs the game with these options; returns the process exit code.
int RunGame(const AppOptions& options, const std::string& argv0);

// The window (or the headless surface), its renderer and the UI event system, made before the
// first scene wakes so that its canvases find them.
class Presentation {
 public:
  Presentation(cw::Engine& engine, const AppOptions& options);
  ~Presentation();
  // Runs frames until --frames are done, the window closes or the game quits; writes the
  // screenshot if asked. Returns the exit code.
  int Run(cw::Engine& engine, const AppOptions& options);
  // The headless automatic play-through of one wash; 0 when it got back to the menu.
  int PlayThrough(cw::Engine& engine);
  // Starts the --frame-log record; false with `error` set when the file cannot be written.
  bool OpenFrameLog(const std::string& path, std::string& error) {
    return frameLog_.Open(path, error);
  }

 private:
  // One engine frame (and, in a window, its present), timed into the frame log if there is one.
  void Frame(cw::Engine& engine, float delta, std::string_view step = {});
  std::unique_ptr<cw::Window> window_;
  std::unique_ptr<cw::Renderer> headless_;
  cw::Renderer* renderer_ = nullptr;
  std::unique_ptr<cw::EventSystem> ui_;
  FrameLog frameLog_;
  long frameNumber_ = 0;
};

// Where the scene files and resources are: beside the executable when installed, else the source tree.
std::filesystem::path FindAssetsDir(const std::string& argv0);
