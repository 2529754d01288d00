#include <cstdio>

#include "app/game_app.h"
#include "engine/core/engine.h"
#include "engine/log/log.h"
#include "engine/platform/application.h"

// Headless frames: a fixed 1/60 s step, so runs repeat exactly.
int RunFrames(cw::Engine& engine, const AppOptions& options) {
  constexpr float kFrame = 1.f / 60.f;
  if (!options.headless) cw::Log::Warning("No window support in this build; running headless");
  const long limit = options.frames.value_or(options.autoplay ? 60L * 60 * 5 : -1);
  for (long i = 0; limit < 0 || i < limit; ++i) {
    engine.Frame(kFrame);
    if (cw::Application::quitRequested()) break;
  }
  return 0;
}
