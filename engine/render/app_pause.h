#pragma once
// The app-wide pause (one per app): while the window is out of focus, and while a full-screen ad
// covers the game (as a phone pauses the app under an ad's activity). The engine then steps frames
// with a zero delta (clock, tweens, waits and delayed calls stand still without touching the
// game's own time scale; Engine::SetPauseQuery) and listeners such as the audio pause with it.
// The app is paused while any reason holds.

#include <functional>

namespace cw {

namespace AppPause {
enum class Reason { kFocus, kFullScreenAd };
bool paused();
bool paused(Reason reason);
// The window's focus: Set(true) when it is lost. Runs the listeners when the overall state changes.
void Set(bool paused);
void Set(Reason reason, bool paused);
// The delta a frame should use: `delta`, or 0 while paused.
float FrameDelta(float delta);
// Listener for changes; returns an id for RemoveListener.
int AddListener(std::function<void(bool paused)> listener);
void RemoveListener(int id);
}  // namespace AppPause

}  // namespace cw
