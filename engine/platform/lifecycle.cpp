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
      break;
  }
  return "none";
}

}  // namespace cw
