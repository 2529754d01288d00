#pragma once
// What differs from one platform to the next, in one small interface. Each platform implements it
// in its own folder, engine/platform/<desktop|web|android>/, and CMake builds the one folder of the
// platform it builds for (CW_PLATFORM): the rest of the engine is the same code everywhere, with
// no platform #if in it. A new platform is one more folder implementing these functions.
//
// Only engine/platform's own files, the window and the renderer call these; everyone else uses
// files.h, paths.h, resource_reader.h, log_sink.h, frame_loop.h and threads.h, built on them.

#include <memory>
#include <string>

#include "engine/platform/frame_loop.h"

namespace spdlog::sinks {
class sink;
}

namespace cw::Platform {

// Files: making the data folder's writes durable (a no-op where every write already is), whether
// all of them are, and handing a file made for the player to them (files.h says more).
void PersistWrites();
bool WritesPersisted();
void OfferToPlayer(const std::string& path);

// Paths (paths.h): whether SDL's preference path may be asked for the data folder now (on a
// desktop Linux only when XDG_DATA_HOME is unset or absolute: SDL takes any value, even ""), and
// whether the player's photos go into the data folder (a phone: nothing else is writable without a
// permission prompt) rather than the desktop's pictures folder.
bool PrefPathUsable();
bool PicturesInDataDir();

// Resources: the folder the shipped resources sit in, and where they are read from when not told
// (resource_reader.h).
std::string ResourceBaseFolder();
std::string DefaultResourceLocation();

// The system's log (log_sink.h).
std::shared_ptr<spdlog::sinks::sink> SystemLogSink();

// Frames (frame_loop.h): who runs them, and how a start that failed before the first frame ends.
int RunFrames(FrameLoop::Callbacks callbacks);
bool FramesDrivenByPage();
void EndFailedStart(int code);

// Threads (threads.h): whether one can be started, and how many cores the process may use.
bool ThreadsAvailable();
int UsableCores();

// The window: whether to ask for device pixels (a high-DPI window), and whether the game's own
// renderer draws every frame and shows it through one texture (where the GPU path is no faster).
bool HighDpiWindow();
bool DrawOwnFrame();

// Fullscreen owned by the page rather than the window (a browser: the whole page goes fullscreen
// and keeps the canvas at 16:9 between its bars, and Escape leaves it): whether that is so here,
// whether the page is fullscreen now, and a toggle. Where it is not, the window uses SDL's own
// fullscreen and never calls the other two.
bool PageOwnsFullscreen();
bool PageFullscreen();
void TogglePageFullscreen();

}  // namespace cw::Platform
