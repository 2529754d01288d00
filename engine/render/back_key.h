#pragma once
// The back key (Escape, a phone's back key): one handler for the whole app, set by the game (its
// table of what the key does on each screen). A press runs it in the next frame's main-thread
// queue, so it reads the screen as that frame finds it. With no handler the key does nothing.
//
//   BackKey::SetHandler([] { /* find the screen, do its row */ });
//   BackKey::Press();   // the window does this for Escape and SDLK_AC_BACK

#include <functional>

namespace cw::BackKey {
// Replaces any earlier handler; an empty one removes it.
void SetHandler(std::function<void()> handler);
// Posts the handler to the current engine; false when there is no handler or no engine.
bool Press();
}  // namespace cw::BackKey
