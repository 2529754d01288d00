#pragma once
// Pieces of the platform interface (platform.h) that more than one platform implements the same
// way: each platform's file calls these rather than writing them out again.

#include <memory>
#include <string>

#include "engine/platform/frame_loop.h"

namespace spdlog::sinks {
class sink;
}

namespace cw::Platform::Parts {

// The folder the executable (or the page's files) sits in, as SDL finds it; empty when it cannot.
std::string SdlBaseFolder();
// `folder`'s packed archive when it has one, else its built asset folder.
std::string AssetsIn(const std::string& folder);
// Log lines to standard error, coloured by level where it is a terminal.
std::shared_ptr<spdlog::sinks::sink> StandardErrorSink();
// A frame loop the program runs itself: frames until one says stop, then the end callback's code.
int RunFramesInALoop(FrameLoop::Callbacks callbacks);

}  // namespace cw::Platform::Parts
