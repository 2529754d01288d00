#pragma once
// What a phone does to a running app, as SDL reports it. The window turns SDL's events into these;
// the runtime (engine/runtime/runtime.h) acts on them:
//
//   event               SDL events                                     what the game does
//   kBackground         SDL_APP_WILLENTERBACKGROUND, _DIDENTERBACKGROUND  stops frames (time,
//                       (desktop: SDL_WINDOWEVENT_MINIMIZED;           sequences, tweens), pauses
//                       browser tab hidden: SDL_WINDOWEVENT_HIDDEN)
//                                                                       audio, saves settings
//   kForeground         SDL_APP_WILLENTERFOREGROUND, _DIDENTERFOREGROUND  resumes all of that
//                       (desktop: SDL_WINDOWEVENT_RESTORED; tab shown: SDL_WINDOWEVENT_SHOWN)
//   kLowMemory          SDL_APP_LOWMEMORY                              drops what can be rebuilt
//                                                                       (texture copies, fonts)
//   kRenderDeviceReset  SDL_RENDER_DEVICE_RESET, SDL_RENDER_TARGETS_RESET  sends every texture
//                                                                       again on the next frame
//
// The "will" and "did" pair of a change both map to it; acting twice on one change does nothing.

#include <SDL2/SDL_events.h>

namespace cw {

enum class AppEvent { kNone, kBackground, kForeground, kLowMemory, kRenderDeviceReset };

// kNone for every event that is not one of these.
AppEvent AppEventOf(const SDL_Event& e);
const char* AppEventName(AppEvent e);

}  // namespace cw
