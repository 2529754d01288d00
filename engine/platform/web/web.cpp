// The browser platform (emscripten): the page's animation callback calls the frame, the data
// folder lives in memory over the page's IndexedDB, log lines reach the console through standard
// error, and no thread is started (the page needs no cross-origin isolation headers).

#include <emscripten/emscripten.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <thread>

#include "engine/log/log.h"
#include "engine/platform/platform.h"
#include "engine/platform/platform_parts.h"

// The data folder is the page's IndexedDB mounted over memory (the page's start-up script mounts it
// and reads it in before the game starts). FS.syncfs copies memory out; one copy runs at a time and
// writes made meanwhile are taken by one more copy after it.
EM_JS(void, cw_persist_writes, (), {
  var state = Module.cwPersist || (Module.cwPersist = {busy: false, again: false, failed: false});
  if (state.busy) { state.again = true; return; }
  var copy = function() {
    state.busy = true;
    state.again = false;
    FS.syncfs(false, function(error) {
      state.busy = false;
      state.failed = !!error;
      if (error) console.error("Files: the data folder could not be saved to the browser's storage: " + error);
      if (state.again) copy();
    });
  };
  copy();
});

EM_JS(void, cw_offer_to_player, (const char* file), {
  if (typeof document === 'undefined') return;  // no page (node)
  var path = UTF8ToString(file);
  try {
    var blob = new Blob([FS.readFile(path)], {type: path.endsWith('.png') ? 'image/png' : 'application/octet-stream'});
    var link = document.createElement('a');
    link.href = URL.createObjectURL(blob);
    link.download = path.split('/').pop();
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(function() { URL.revokeObjectURL(link.href); }, 60000);
  } catch (error) {
    console.error("Files: " + path + " could not be offered as a download: " + error);
  }
});

EM_JS(int, cw_writes_persisted, (), {
  var state = Module.cwPersist;
  return !state || (!state.busy && !state.again && !state.failed) ? 1 : 0;
});

// The page owns fullscreen (web/index.html).
EM_JS(int, cw_page_fullscreen, (),
      { return (document.fullscreenElement || document.webkitFullscreenElement) ? 1 : 0; });
EM_JS(void, cw_page_toggle_fullscreen, (), {
  if (Module.carwashToggleFullscreen) Module.carwashToggleFullscreen();
});

namespace cw::Platform {

void PersistWrites() { cw_persist_writes(); }
bool WritesPersisted() { return cw_writes_persisted() != 0; }
// The page's memory file system is out of the player's reach: a photo is offered as a download.
void OfferToPlayer(const std::string& path) { cw_offer_to_player(path.c_str()); }

bool PrefPathUsable() { return true; }
bool PicturesInDataDir() { return false; }

std::string ResourceBaseFolder() { return Parts::SdlBaseFolder(); }
std::string DefaultResourceLocation() { return Parts::AssetsIn(ResourceBaseFolder()); }

// Standard error is the console's error stream: the page turns the game's lines into console
// errors and warnings by their level.
std::shared_ptr<spdlog::sinks::sink> SystemLogSink() { return Parts::StandardErrorSink(); }

namespace {

void PageFrame(void* arg) {
  auto* callbacks = static_cast<FrameLoop::Callbacks*>(arg);
  if (callbacks->frame && callbacks->frame()) return;
  emscripten_cancel_main_loop();
  const int code = callbacks->end ? callbacks->end() : 0;
  delete callbacks;
  Log::Info("FrameLoop: the run ended with code " + std::to_string(code));
  emscripten_force_exit(code);
}

}  // namespace

int RunFrames(FrameLoop::Callbacks callbacks) {
  // fps 0: the browser's animation frames; no simulated infinite loop, so main returns.
  emscripten_set_main_loop_arg(&PageFrame, new FrameLoop::Callbacks(std::move(callbacks)), 0, 0);
  return 0;
}

bool FramesDrivenByPage() { return true; }

// A page's main returns while its frames go on (code 0). One that failed before the first frame
// must still end the program, or the page would wait for that frame for ever.
void EndFailedStart(int code) {
  if (code != 0) emscripten_force_exit(code);
}

// Without shared memory a thread cannot start (starting one would abort the page).
#if defined(__EMSCRIPTEN_PTHREADS__)
bool ThreadsAvailable() { return true; }
int UsableCores() { return std::max(static_cast<int>(std::thread::hardware_concurrency()), 1); }
#else
bool ThreadsAvailable() { return false; }
int UsableCores() { return 1; }
#endif

// The frame is drawn at the page's CSS size: a phone's 3x device pixels would cost nine times the
// drawing of every frame for little a player sees in a casual game.
bool HighDpiWindow() { return false; }

// WebGL is often software itself (SwiftShader, a blocklisted GPU), where a washing frame's ~430
// textured draws ran at 47 frames a second, and one upload of our own frame at 60 with time to spare.
bool DrawOwnFrame() { return true; }


// The whole page goes fullscreen and keeps the canvas at 16:9 between its bars, as it does for any
// other size of the page; Escape is the browser's way out of it.
bool PageOwnsFullscreen() { return true; }
bool PageFullscreen() { return cw_page_fullscreen() != 0; }
void TogglePageFullscreen() { cw_page_toggle_fullscreen(); }

}  // namespace cw::Platform
