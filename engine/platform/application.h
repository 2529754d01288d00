#pragma once
// Application-wide services: the development-build flag, quitting, and opening web links.
//
// One set per process; all of it is called from the main thread, except Quit() and quitRequested(),
// which are safe from any thread (a signal handler may ask to quit).

#include <functional>
#include <string>
#include <string_view>

namespace cw::Application {

// True in a development build: the CMake option CW_DEVELOPMENT_BUILD sets the default, and
// SetDevelopmentBuild() (the --development-build flag) overrides it for this run.
bool isDevelopmentBuild();
void SetDevelopmentBuild(bool development);
// Drops the override and returns to the build's default.
void ResetDevelopmentBuild();

// Makes big allocations (decoded pictures, canvases) come straight from the system and go back
// to it when freed. glibc otherwise raises its threshold after the first such free, and later
// pictures stay in the heap after a scene drops them. Call once at start-up; a no-op elsewhere.
void ReturnBigFreesToTheSystem();

// Asks the main loop to stop after the current frame; the loop polls quitRequested().
void Quit();
bool quitRequested();
void ResetQuit();

// Opens `url` in the system browser. Only http:// and https:// links with a host are opened (the
// scheme in any letter case); anything else, or a link with whitespace, control or non-ASCII bytes
// (those must be percent-encoded), is refused with one error line. Returns true when the opener
// accepted the link. The opener gets the link as one argument; no shell is involved.
bool OpenURL(std::string_view url);

// Replaces the program that opens accepted links (tests record the calls instead of starting a
// browser). An opener that returns false reports why itself. An empty function restores the system
// opener, SDL_OpenURL.
using UrlOpener = std::function<bool(const std::string& url)>;
void SetUrlOpener(UrlOpener opener);

}  // namespace cw::Application
