#pragma once
// Command line of the carwash executable.

#include <optional>
#include <string>
#include <vector>

struct AppOptions {
  std::string scene;               // index, scene name or scene-file path; empty: scene 0
  bool headless = false;
  std::optional<long> frames;      // run this many frames, then exit 0
  std::string dataDir;
  std::string assets;              // resource folder or archive; empty: the one beside the game
  std::string picturesDir;         // where photos go; empty: the platform's pictures folder
  bool developmentBuild = false;
  std::string screenshot;          // write the last frame here as PNG
  bool autoplay = false;           // the automatic play-through
  std::string vehicle;             // with autoplay: the vehicle to wash (empty: the first)
  bool portablePaths = false;      // draw with the portable loops an ARM phone gets
  std::string frameLog;            // write one line per frame here: number, scene, milliseconds
  bool help = false;
};

// Parses argv; false with `error` set on an unknown option or a bad value.
bool ParseOptions(const std::vector<std::string>& args, AppOptions& out, std::string& error);
extern const char* const kUsage;
