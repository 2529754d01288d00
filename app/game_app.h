#pragma once
#include <filesystem>
#include <string>

#include "app/options.h"

namespace cw {
class Engine;
}

// Runs the game with these options; returns the process exit code.
int RunGame(const AppOptions& options, const std::string& argv0);

// Runs frames until --frames are done or the game quits; returns the exit code.
int RunFrames(cw::Engine& engine, const AppOptions& options);

// Where the scene files and resources are: beside the executable when installed, else the source tree.
std::filesystem::path FindAssetsDir(const std::string& argv0);
