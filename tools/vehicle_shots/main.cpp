// vehicle_shots: headless screenshots of vehicles through the game's own renderer, for reviewing
// the art and its placement data. For each vehicle it writes three 1920 x 1080 PNGs: dirty (dirt
// layer, sad face), soapy (soap layer, crying face) and clean (happy face), each with body and
// wheels, 100 px per world unit with the vehicle's centre at the middle of the picture.
//
//   vehicle_shots [--assets <build>/assets] [--art <repo>/assets/art/vehicles.json]
//                 [--out <build>/shots] [--vehicle NAME]...
//
// Without --vehicle it shoots "police car", "sports car" and "truck". Files are named
// "<vehicle>_<look>.png" with spaces as underscores. Exit code 0 when every shot was written,
// 1 (with one error line per failure) otherwise, 2 on bad arguments.
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/gfx/texture.h"
#include "engine/harness/harness.h"
#include "engine/log/log.h"
#include "engine/render/renderer.h"
#include "tools/vehicle_shots/vehicle_stage.h"

#ifndef CW_SHOTS_SOURCE_DIR
#define CW_SHOTS_SOURCE_DIR "."
#endif
#ifndef CW_SHOTS_BINARY_DIR
#define CW_SHOTS_BINARY_DIR "."
#endif

namespace fs = std::filesystem;
using cw::vehicle_shots::Look;

int main(int argc, char** argv) {
  fs::path assets = fs::path(CW_SHOTS_BINARY_DIR) / "assets";
  fs::path art = fs::path(CW_SHOTS_SOURCE_DIR) / "assets/art/vehicles.json";
  fs::path out = fs::path(CW_SHOTS_BINARY_DIR) / "shots";
  std::vector<std::string> names;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (i + 1 >= argc) {
      std::cerr << "vehicle_shots: \"" << a << "\" needs a value (see the usage in main.cpp)\n";
      return 2;
    }
    const std::string v = argv[++i];
    if (a == "--assets") {
      assets = v;
    } else if (a == "--art") {
      art = v;
    } else if (a == "--out") {
      out = v;
    } else if (a == "--vehicle") {
      names.push_back(v);
    } else {
      std::cerr << "vehicle_shots: unknown argument \"" << a << "\"\n";
      return 2;
    }
  }
  if (names.empty()) names = {"police car", "sports car", "truck"};

  nlohmann::json vehicles;
  {
    std::ifstream in(art);
    std::stringstream ss;
    ss << in.rdbuf();
    vehicles = nlohmann::json::parse(ss.str(), nullptr, false, true);
    if (!in || vehicles.is_discarded()) {
      cw::Log::Error("vehicle_shots: cannot read " + art.string());
      return 1;
    }
  }

  cw::Harness h({.resourceRoots = {assets}, .quietConsole = false});
  cw::RegisterTextureLoader();
  auto renderer = cw::Renderer::CreateHeadless(cw::kLogicalWidth, cw::kLogicalHeight);
  if (!renderer) return 1;
  renderer->Attach(h.engine());
  std::error_code ec;
  fs::create_directories(out, ec);
  if (!fs::is_directory(out, ec)) {
    cw::Log::Error("vehicle_shots: cannot make the folder " + out.string());
    return 1;
  }

  cw::vehicle_shots::SpriteShelf shelf;
  int failures = 0, written = 0;
  for (const auto& name : names) {
    cw::vehicle_shots::VehicleData v;
    std::string error;
    if (!cw::vehicle_shots::FindVehicle(vehicles, name, v, error)) {
      cw::Log::Error("vehicle_shots: " + error);
      ++failures;
      continue;
    }
    for (Look look : {Look::kDirty, Look::kSoapy, Look::kClean}) {
      bool staged = false;
      h.BuildScene([&](cw::Scene& s) {
        cw::vehicle_shots::AddCamera(s);
        staged = cw::vehicle_shots::StageVehicle(s, v, look, shelf, error) != nullptr;
      });
      if (!staged) {
        cw::Log::Error("vehicle_shots: " + name + ": " + error);
        ++failures;
        continue;
      }
      h.Step();
      std::string file = name + "_" + cw::vehicle_shots::LookName(look) + ".png";
      for (char& c : file)
        if (c == ' ') c = '_';
      if (renderer->SavePng((out / file).string())) {
        ++written;
      } else {
        ++failures;
      }
    }
  }
  cw::Log::Info("vehicle_shots: " + std::to_string(written) + " shots in " + out.string());
  return failures ? 1 : 0;
}
