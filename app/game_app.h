#pragma once
#include <string>

#include "app/options.h"

#include <memory>

namespace cw {
class Engine;
class EventSystem;
class Renderer;
class Window;
}  // namespace cw

// Runs the game with these options; returns the process exit code.
int RunGame(const AppOptions& options);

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

 private:
  std::unique_ptr<cw::Window> window_;
  std::unique_ptr<cw::Renderer> headless_;
  cw::Renderer* renderer_ = nullptr;
  std::unique_ptr<cw::EventSystem> ui_;
};
