#pragma once
// The game window: resizable, landscape, the logical 1920x1080 screen letterboxed into it, vsync.
// PollEvents turns SDL events into the engine's primary pointer (mouse or the first touch; logical
// pixels with the origin at the bottom left), F11 toggles fullscreen (and back to the size the
// window had), Escape / Android back press the back key (back_key.h; in a browser Escape only
// outside fullscreen, where the browser does not take it), and focus loss pauses the app
// (app_pause.h).
//
//   auto window = Window::Open({});
//   while (window->PollEvents()) {
//     engine.Frame(AppPause::FrameDelta(dt));   // the renderer draws in the render phase
//     window->Present();
//   }

#include <SDL2/SDL.h>

#include <deque>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/math.h"
#include "engine/platform/lifecycle.h"
#include "engine/render/renderer.h"

namespace cw {

struct WindowSize {
  int w = 0, h = 0;
  bool operator==(const WindowSize&) const = default;
};

struct WindowOptions {
  std::string title = "carwash";
  int width = 1280;
  int height = 720;
  bool fullscreen = false;
  bool vsync = true;
};

class Window {
 public:
  // nullptr with an error line when no window can be made (no display).
  static std::unique_ptr<Window> Open(const WindowOptions& options);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // Handles pending events and feeds the pointer for the coming frame; false once the user
  // closed the window (or the platform quit flag is set by the caller's loop).
  bool PollEvents();
  // Off: the window's mouse and touches no longer drive the engine's pointer (an automatic play
  // feeds its own finger; the desk's mouse must not lift it every frame).
  void SetPointerInput(bool on) { pointerInput_ = on; }
  // Receives the app's lifecycle events (engine/platform/lifecycle.h) as PollEvents meets them.
  void SetLifecycleHandler(std::function<void(AppEvent)> handler) { lifecycle_ = std::move(handler); }
  // Sleeps until an event is in the queue or `timeoutMs` pass, leaving it for PollEvents; true
  // when one is there.
  bool WaitForEvent(int timeoutMs);
  // Shows the frame the renderer drew.
  void Present();
  // Fullscreen on the desktop's own mode, or back to the window's size before it. In a browser
  // the page goes fullscreen (web/index.html).
  void ToggleFullscreen();
  bool fullscreen() const;
  // The window's size in SDL's window units.
  WindowSize size() const;
  bool focused() const { return focused_; }

  Renderer& renderer() { return *renderer_; }
  SDL_Window* sdl() const { return window_; }

  // Window pixels to logical screen pixels (bottom-left origin), through the letterbox.
  Vec2 WindowToLogical(float x, float y) const;

 private:
  Window() = default;
  struct PointerState {
    bool down;
    Vec2 position;
  };
  void PushPointer(bool down, Vec2 position);
  void MovePointer(Vec2 position);

  SDL_Window* window_ = nullptr;
  SDL_Renderer* sdlRenderer_ = nullptr;
  std::unique_ptr<Renderer> renderer_;
  WindowSize windowed_{};  // the size to come back to from fullscreen
  bool pointerInput_ = true;
  bool focused_ = true;
  // Pointer transitions not yet seen by a frame: each is held for one frame, so a press and release
  // that both arrive between two frames still give a click.
  std::deque<PointerState> pending_;
  PointerState current_{false, {}};
  std::function<void(AppEvent)> lifecycle_;
  bool fingerDown_ = false;
  SDL_FingerID finger_ = 0;
};

}  // namespace cw
