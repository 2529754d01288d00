/*
 * Building blocks shared by the platform folders: finding resources through SDL, logging to
 * standard error and running frames in a blocking loop.
 */
#include "engine/platform/platform_parts.h"

#include <spdlog/sinks/stdout_color_sinks.h>
#include <SDL2/SDL.h>

#include "engine/platform/files.h"

namespace cw::Platform::Parts {

std::string SdlBaseFolder() {
  char* base = SDL_GetBasePath();
  if (!base) return {};
  std::string out(base);
  SDL_free(base);
  return out;
}

std::string AssetsIn(const std::string& folder) {
  // Plain concatenation, so `folder` must be empty or end in a separator, as the path from
  // SDL_GetBasePath does.
  if (Files::Exists(folder + "assets.pak")) return folder + "assets.pak";
  return folder + "assets";
}

std::shared_ptr<spdlog::sinks::sink> StandardErrorSink() {
  return std::make_shared<spdlog::sinks::stderr_color_sink_mt>();
}

int RunFramesInALoop(FrameLoop::Callbacks callbacks) {
  while (callbacks.frame && callbacks.frame()) {
    if (callbacks.between) callbacks.between();
  }
  return callbacks.end ? callbacks.end() : 0;
}

}  // namespace cw::Platform::Parts
