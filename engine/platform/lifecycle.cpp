/*
 * Sorts SDL events into the few AppEvent kinds and gives each kind a name. Both functions are
 * plain mappings without state, so a minimise followed by a hide yields kBackground twice.
 */
#include "engine/platform/lifecycle.h"

namespace cw {

AppEvent AppEventOf(const SDL_Event& e) {
  switch (e.type) {
    case SDL_APP_WILLENTERBACKGROUND:
    case SDL_APP_DIDENTERBACKGROUND:
      return AppEvent::kBackground;
    case SDL_APP_WILLENTERFOREGROUND:
    case SDL_APP_DIDENTERFOREGROUND:
      return AppEvent::kForeground;
    case SDL_APP_LOWMEMORY:
      return AppEvent::kLowMemory;
    case SDL_RENDER_DEVICE_RESET:
    case SDL_RENDER_TARGETS_RESET:
      return AppEvent::kRenderDeviceReset;
    // A desktop's background: the window minimised (nothing of it shows) and brought back; a
    // browser's: the page's tab hidden and shown again.
    case SDL_WINDOWEVENT:
      // SDL_WINDOWEVENT covers every window change, so the inner code decides; a resize, for one,
      // ends as kNone.
      if (e.window.event == SDL_WINDOWEVENT_MINIMIZED || e.window.event == SDL_WINDOWEVENT_HIDDEN)
        return AppEvent::kBackground;
      if (e.window.event == SDL_WINDOWEVENT_RESTORED || e.window.event == SDL_WINDOWEVENT_SHOWN)
        return AppEvent::kForeground;
      return AppEvent::kNone;
    default:
      return AppEvent::kNone;
  }
}

const char* AppEventName(AppEvent e) {
  switch (e) {
    case AppEvent::kBackground:
      return "background";
    case AppEvent::kForeground:
      return "foreground";
    case AppEvent::kLowMemory:
      return "low memory";
    case AppEvent::kRenderDeviceReset:
      return "render-device reset";
    case AppEvent::kNone:
      // kNone leaves the switch for the return below, which also answers for a value outside the
      // enumerators.
      break;
  }
  return "none";
}

}  // namespace cw
