#include "engine/render/window.h"

#include "engine/core/engine.h"
#include "engine/core/input.h"
#include "engine/log/log.h"
#include "engine/platform/platform.h"
#include "engine/render/app_pause.h"
#include "engine/render/back_key.h"

namespace cw {

std::unique_ptr<Window> Window::Open(const WindowOptions& options) {
  // Android's back key comes to the game as SDLK_AC_BACK (the back key) instead of closing the
  // activity; it must be set before the video subsystem starts.
  SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    Log::Error(std::string("Window: no video: ") + SDL_GetError());
    return nullptr;
  }
  std::unique_ptr<Window> w(new Window());
  Uint32 flags = SDL_WINDOW_RESIZABLE;
  // Device pixels where the platform wants them (a browser draws at the page's CSS size).
  if (Platform::HighDpiWindow()) flags |= SDL_WINDOW_ALLOW_HIGHDPI;
  if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  // Landscape only on phones.
  SDL_SetHint(SDL_HINT_ORIENTATIONS, "LandscapeLeft LandscapeRight");
  w->window_ =
      SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                       std::max(320, options.width), std::max(180, options.height), flags);
  if (!w->window_) {
    Log::Error(std::string("Window: cannot open a window: ") + SDL_GetError());
    return nullptr;
  }
  w->windowed_ = {std::max(320, options.width), std::max(180, options.height)};
  Uint32 rflags = options.vsync ? SDL_RENDERER_PRESENTVSYNC : 0;
  w->sdlRenderer_ = SDL_CreateRenderer(w->window_, -1, rflags | SDL_RENDERER_ACCELERATED);
  if (!w->sdlRenderer_) w->sdlRenderer_ = SDL_CreateRenderer(w->window_, -1, rflags);
  if (!w->sdlRenderer_) {
    Log::Error(std::string("Window: cannot make a renderer: ") + SDL_GetError());
    return nullptr;
  }
  w->renderer_ = Renderer::CreateForWindow(w->sdlRenderer_);
  if (!w->renderer_) return nullptr;
  // Touches are handled as touches; their mouse copies would double every press.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  return w;
}

Window::~Window() {
  // Released in reverse order of creation: the engine's renderer draws through the SDL renderer,
  // which belongs to the window.
  renderer_.reset();
  if (sdlRenderer_) SDL_DestroyRenderer(sdlRenderer_);
  if (window_) SDL_DestroyWindow(window_);
  SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

Vec2 Window::WindowToLogical(float x, float y) const {
  float lx = x, ly = y;
  // SDL takes whole window pixels and measures y from the top; the flip below turns a logical y of
  // 100 into 980 on the 1080-high screen.
  SDL_RenderWindowToLogical(sdlRenderer_, static_cast<int>(x), static_cast<int>(y), &lx, &ly);
  return {lx, kLogicalHeight - ly};
}

void Window::PushPointer(bool down, Vec2 position) {
  // Compares with the newest known state, queued or current, so queued states alternate between
  // down and up; a repeated press only moves the pointer.
  const PointerState& last = pending_.empty() ? current_ : pending_.back();
  if (last.down == down) {
    MovePointer(position);
    return;
  }
  pending_.push_back({down, position});
}

void Window::MovePointer(Vec2 position) {
  // Motion is folded into the newest state and takes no frame of its own: a press at A followed by
  // a move to B before the next frame is reported at B.
  if (pending_.empty())
    current_.position = position;
  else
    pending_.back().position = position;
}

bool Window::PollEvents() {
  bool keepRunning = true;
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    if (const AppEvent app = AppEventOf(e); app != AppEvent::kNone) {
      if (lifecycle_) lifecycle_(app);
      continue;
    }
    switch (e.type) {
      case SDL_QUIT:
        keepRunning = false;
        break;
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
          focused_ = false;
          AppPause::Set(true);
        } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
          focused_ = true;
          AppPause::Set(false);
        }
        break;
      case SDL_KEYDOWN:
        if (e.key.repeat) break;
        if (e.key.keysym.sym == SDLK_F11) ToggleFullscreen();
        // A browser spends Escape on leaving fullscreen; only outside it is Escape the back key.
        if (e.key.keysym.sym == SDLK_AC_BACK ||
            (e.key.keysym.sym == SDLK_ESCAPE && !(Platform::PageOwnsFullscreen() && fullscreen())))
          BackKey::Press();
        break;
      // Mouse events arrive already in logical pixels (SDL maps them through the logical size).
      case SDL_MOUSEBUTTONDOWN:
        if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
          PushPointer(true, {static_cast<float>(e.button.x),
                             kLogicalHeight - static_cast<float>(e.button.y)});
        break;
      case SDL_MOUSEBUTTONUP:
        if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
          PushPointer(false, {static_cast<float>(e.button.x),
                              kLogicalHeight - static_cast<float>(e.button.y)});
        break;
      case SDL_MOUSEMOTION:
        if (e.motion.which != SDL_TOUCH_MOUSEID)
          MovePointer(
              {static_cast<float>(e.motion.x), kLogicalHeight - static_cast<float>(e.motion.y)});
        break;
      case SDL_FINGERDOWN:
      case SDL_FINGERMOTION:
      case SDL_FINGERUP: {
        // The first finger drives the pointer; later fingers are ignored until it lifts.
        if (e.type == SDL_FINGERDOWN && !fingerDown_) {
          fingerDown_ = true;
          finger_ = e.tfinger.fingerId;
        } else if (!fingerDown_ || e.tfinger.fingerId != finger_) {
          break;
        }
        int ww = 0, wh = 0;
        SDL_GetWindowSize(window_, &ww, &wh);
        const Vec2 p = WindowToLogical(e.tfinger.x * ww, e.tfinger.y * wh);
        if (e.type == SDL_FINGERMOTION) {
          MovePointer(p);
        } else {
          const bool down = e.type == SDL_FINGERDOWN;
          if (!down) fingerDown_ = false;
          PushPointer(down, p);
        }
        break;
      }
      default:
        break;
    }
  }
  if (!pending_.empty()) {
    current_ = pending_.front();
    pending_.pop_front();
  }
  if (pointerInput_ && Engine::TryGet()) Input::FeedPointer(current_.down, current_.position);
  return keepRunning;
}

bool Window::WaitForEvent(int timeoutMs) { return SDL_WaitEventTimeout(nullptr, timeoutMs) == 1; }

void Window::Present() { SDL_RenderPresent(sdlRenderer_); }

bool Window::fullscreen() const {
  if (Platform::PageOwnsFullscreen()) return Platform::PageFullscreen();
  return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0;
}

WindowSize Window::size() const {
  WindowSize s;
  SDL_GetWindowSize(window_, &s.w, &s.h);
  return s;
}

void Window::ToggleFullscreen() {
  if (Platform::PageOwnsFullscreen()) {
    Platform::TogglePageFullscreen();
    return;
  }
  const bool on = !fullscreen();
  if (on) windowed_ = size();  // what to come back to, resized by hand or not
  if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
    Log::Error(std::string("Window: cannot switch fullscreen: ") + SDL_GetError());
    return;
  }
  // Leaving, SDL keeps the fullscreen size until a window manager reports another; without one
  // (or before it does) the frame and the pointer stayed laid out for a window the player no
  // longer had. The size it had is set back here, which tells the renderer as well.
  if (!on && size() != windowed_) SDL_SetWindowSize(window_, windowed_.w, windowed_.h);
}

}  // namespace cw
