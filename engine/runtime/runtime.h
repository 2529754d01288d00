#pragma once
// The runtime: the one object that owns the process-wide state of a run and acts on the app's
// lifecycle. It holds the engine, the window or headless renderer and the UI event system, and the
// run's ProcessState (engine/platform/process_state.h), where every module keeps its piece: mounted
// resources and their cache, component registry, settings store, audio device, app pause, back
// actions, sorting layers, quit flag, SDK backend and global events, the game's records. The
// modules' accessors (Resources::Load, AppPause::Set...) reach the current runtime's pieces.
// Boot() makes it; the game, the test harness and the tools all boot the same way. Destroying it
// destroys the pieces, so a second Boot in one process (as Android does when it restarts an
// activity) starts as a fresh process does.
//
//   auto rt = Runtime::Boot({.resources = {"assets.pak"}, .screen = BootConfig::Screen::kWindow});
//   while (rt->Frame(dt))       // the platform calls the frame; it never blocks
//     rt->WaitWhileInBackground(100);  // a desktop loop sleeps while the app is away
//
// Lifecycle (engine/platform/lifecycle.h has the SDL events):
//   background   frames stop (clock, sequences, tweens, delayed calls stand still), audio pauses,
//                the settings are on disk (every write is committed at once); nothing is drawn
//   foreground   frames, audio and the clock go on from where they stopped
//   device reset every texture is sent to the new render device on the next frame
//   low memory   the renderer's texture copies and the open fonts are freed (rebuilt on use)
// Odd orders (foreground without background, two backgrounds) change nothing.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/reflect.h"
#include "engine/platform/process_state.h"
#include "engine/platform/lifecycle.h"

namespace cw {

class EventSystem;
class Renderer;
class Window;

struct BootConfig {
  // Component registrations beyond the engine's core types.
  std::vector<std::function<void(Registry&)>> registrations;
  std::vector<SceneSource> sceneTable;
  // Resource folders or archives, searched in order; empty: DefaultResourceLocation().
  std::vector<std::string> resources;
  // The player's data folder (the --data-dir flag); empty: SDL's per-user folder for the game.
  std::string dataDir;
  enum class Screen {
    kNone,      // no renderer (unit tests make their own)
    kHeadless,  // the software renderer on an offscreen surface; audio silent
    kWindow,    // a window (the headless renderer when none can be opened)
  };
  Screen screen = Screen::kNone;
  int headlessWidth = 1280, headlessHeight = 720;
  bool developmentBuild = false;  // true: behave as a development build whatever the build says
  bool portableLoops = false;     // draw with the portable loops an ARM phone gets (no x86 SIMD)
  std::string picturesDir;        // where photos go; empty: the platform's pictures folder
  bool quietConsole = false;      // no console output (captured lines still arrive)
  // Run in order once everything is up (the game applies the player's saved choices).
  std::vector<std::function<void()>> started;
  // Run last-first when the runtime ends, before the engine's own state is reset (the game's SDK
  // stand-ins put their process-wide state back here).
  std::vector<std::function<void()>> shutdown;
};

class Runtime {
 public:
  // Never null: what cannot be set up (a resource source, the window) is one error line and the
  // run goes on without it.
  static std::unique_ptr<Runtime> Boot(BootConfig config);
  ~Runtime();
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;

  // The runtime booted last and still alive, or nullptr.
  static Runtime* current();
  // Every piece of process-wide state of this run.
  ProcessState& state() { return *state_; }

  Engine& engine() { return *engine_; }
  Renderer* renderer() { return renderer_; }
  Window* window() { return window_.get(); }
  EventSystem* ui() { return ui_.get(); }
  const std::string& dataDir() const { return dataDir_; }

  // One frame as the platform calls it (the desktop loop, a browser's main-loop callback, a phone's
  // activity): the window's events, then, unless the app is in the background, the engine's frame
  // with `delta` (none while the app pause holds) and the present. False once the window was closed
  // or the game asked to quit. Never blocks.
  bool Frame(float delta);
  // What a desktop loop calls between frames while the app is in the background: waits up to
  // `timeoutMs` for the window's next event (the foreground, a close) instead of spinning, and
  // leaves it for the next frame. True when an event is waiting; false at once when not in the
  // background or without a window, and after a timeout with nothing.
  bool WaitWhileInBackground(int timeoutMs);
  // Frames that stepped the engine since boot (none run in the background).
  long framesRun() const { return framesRun_; }
  // Acts on a lifecycle event (the window's events come here by themselves).
  void Handle(AppEvent event);
  bool inBackground() const { return background_; }

 private:
  Runtime() = default;
  // Made first and destroyed last: every module's piece of process-wide state lives here.
  std::unique_ptr<ProcessState> state_;
  ProcessState* previousState_ = nullptr;
  std::unique_ptr<Engine> engine_;
  std::unique_ptr<Window> window_;
  std::unique_ptr<Renderer> headless_;
  Renderer* renderer_ = nullptr;
  std::unique_ptr<EventSystem> ui_;
  std::string dataDir_;
  std::vector<std::function<void()>> shutdown_;
  bool background_ = false;
  bool pausedBeforeBackground_ = false;
  long framesRun_ = 0;
};

}  // namespace cw
