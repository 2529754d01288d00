#pragma once
// The app-wide pause while the window is not in focus (one per app). The window sets it; the main
// loop then steps frames with a zero delta (clock, tweens, waits and delayed calls stand still
// without touching the game's own time scale) and listeners such as the audio pause with it.

#include <functional>

namespace cw {

namespace AppPause {
bool paused();
// Runs the listeners when the state changes.
void Set(bool paused);
// The delta a frame should use: `delta`, or 0 while paused.
float FrameDelta(float delta);
// Listener for changes; returns an id for RemoveListener.
int AddListener(std::function<void(bool paused)> listener);
void RemoveListener(int id);
}  // namespace AppPause

}  // namespace cw
