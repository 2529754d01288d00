#pragma once
// Who drives the frames. A desktop program loops itself; a browser page must not block, so there
// the page's animation callback (requestAnimationFrame, through emscripten_set_main_loop) calls the
// same frame function once a display refresh. A phone's lifecycle wants the same shape.

#include <functional>

namespace cw::FrameLoop {

struct Callbacks {
  // One frame; false when the run is over.
  std::function<bool()> frame;
  // Desktop only, after each frame that did not end the run (the wait of a backgrounded app).
  std::function<void()> between;
  // Once, after the last frame: the run's exit code.
  std::function<int()> end;
};

// Desktop: runs frames until one returns false, then `end`, and returns its code. Browser: hands
// the callbacks to the page and returns 0 at once; after the last frame `end` runs and its code
// ends the program (the page's Module.onExit hears it).
int Run(Callbacks callbacks);

// True where Run returns before the frames run (the browser): what Run's caller owns must then be
// kept alive by the callbacks themselves.
bool DrivenByPage();

// For main, with the code its start returned: where Run returns before the frames (a page), a
// start that failed before the first frame must still end the program, or the page would wait for
// that frame for ever. Elsewhere main's return ends it, and this does nothing.
void EndFailedStart(int code);

}  // namespace cw::FrameLoop
