// The Android platform: SDL's activity calls main (SDL_main) on its own thread, resources are read
// out of the app package (relative names), the data folder is the app's internal storage and log
// lines go to logcat (tag "carwash"). Not yet built here (no NDK on this machine); see
// docs/porting.md for what an Android build consists of.

#include <spdlog/sinks/android_sink.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <thread>

#include <sched.h>

#include "engine/platform/platform.h"
#include "engine/platform/platform_parts.h"

namespace cw::Platform {

void PersistWrites() {}
bool WritesPersisted() { return true; }
void OfferToPlayer(const std::string&) {}

bool PrefPathUsable() { return true; }
// Nothing outside the app's storage is writable without a permission prompt.
bool PicturesInDataDir() { return true; }

// Relative names read the app package's assets/ folder through the asset manager; there is no
// base path to ask for.
std::string ResourceBaseFolder() { return {}; }
std::string DefaultResourceLocation() { return "assets.pak"; }

std::shared_ptr<spdlog::sinks::sink> SystemLogSink() {
  return std::make_shared<spdlog::sinks::android_sink_mt>("carwash");
}

int RunFrames(FrameLoop::Callbacks callbacks) { return Parts::RunFramesInALoop(std::move(callbacks)); }

bool FramesDrivenByPage() { return false; }
void EndFailedStart(int) {}

bool ThreadsAvailable() { return true; }

int UsableCores() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof(set), &set) == 0) return std::max(CPU_COUNT(&set), 1);
  return std::max(static_cast<int>(std::thread::hardware_concurrency()), 1);
}

bool HighDpiWindow() { return true; }
bool DrawOwnFrame() { return false; }


bool PageOwnsFullscreen() { return false; }
bool PageFullscreen() { return false; }
void TogglePageFullscreen() {}

}  // namespace cw::Platform
