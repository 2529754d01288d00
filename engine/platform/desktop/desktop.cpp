// The desktop platform (Linux first): the program runs its own frame loop, writes reach the disk
// as they are made, log lines go to standard error.


#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <thread>
#include <utility>

#include "engine/platform/platform.h"
#include "engine/platform/platform_parts.h"

#if defined(__linux__)
#include <sched.h>
#endif

namespace cw::Platform {

void PersistWrites() {}
bool WritesPersisted() { return true; }
// Photos are written into the player's pictures folder, where they already are theirs.
void OfferToPlayer(const std::string&) {}

bool PrefPathUsable() {
#if defined(__linux__)
  const char* xdg = std::getenv("XDG_DATA_HOME");
  return xdg == nullptr || std::filesystem::path(xdg).is_absolute();
#else
  return true;
#endif
}

bool PicturesInDataDir() { return false; }

std::string ResourceBaseFolder() { return Parts::SdlBaseFolder(); }
std::string DefaultResourceLocation() { return Parts::AssetsIn(ResourceBaseFolder()); }

std::shared_ptr<spdlog::sinks::sink> SystemLogSink() { return Parts::StandardErrorSink(); }

int RunFrames(FrameLoop::Callbacks callbacks) { return Parts::RunFramesInALoop(std::move(callbacks)); }

bool FramesDrivenByPage() { return false; }

// main returns the code itself.
void EndFailedStart(int) {}

bool ThreadsAvailable() { return true; }

int UsableCores() {
#if defined(__linux__)
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof(set), &set) == 0) return std::max(CPU_COUNT(&set), 1);
#endif
  return std::max(static_cast<int>(std::thread::hardware_concurrency()), 1);
}

bool HighDpiWindow() { return true; }

// Only where SDL's renderer is the software one (the renderer finds that out itself).
bool DrawOwnFrame() { return false; }


bool PageOwnsFullscreen() { return false; }
bool PageFullscreen() { return false; }
void TogglePageFullscreen() {}

}  // namespace cw::Platform
