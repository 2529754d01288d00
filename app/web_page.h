#pragma once
// The browser page's view of the game (the web build; every call is a no-op elsewhere). The page's
// script (web/index.html) keeps `window.carwash`: the frames drawn, the scene on screen, frame
// times per scene and, once a run ends, its exit code; and it can read and write settings through
// the game's own store (carwash.setting / carwash.setSetting), which is how the page's tests see
// that a setting survives a reload.

namespace cw {
class Engine;
}  // namespace cw

namespace WebPage {

// Tells the page the game is running (its hooks into the settings store are live).
void Attach();
// Around each frame: the page hears the scene now on screen and the milliseconds the frame's work
// took (timed only in a browser).
void BeforeFrame();
void AfterFrame(cw::Engine& engine);
// The run is over with this exit code.
void Ended(int code);

}  // namespace WebPage
