/*
 * Walks the arguments once, left to right, and fills the options struct as it goes, so a repeated
 * option keeps its last value. The first bad argument ends the walk with a message, and the fields
 * set before it stay set.
 */
#include "app/options.h"

#include <charconv>

const char* const kUsage =
    "usage: carwash [--scene X] [--headless] [--frames N] [--data-dir DIR] [--development-build]\n"
    "               [--screenshot PATH] [--autoplay] [--assets PATH] [--frame-log PATH]\n"
    "               [--portable-paths] [--pictures-dir DIR] [--vehicle NAME]\n"
    "  --scene X            start in scene X: an index 0-4, a scene name or a scene-file path\n"
    "  --headless           no window; fixed 1/60 s frames on the software renderer\n"
    "  --frames N           run N frames and exit\n"
    "  --data-dir DIR       keep settings and logs in DIR\n"
    "  --development-build  behave as a development build\n"
    "  --screenshot PATH    write the last frame as PNG (with --frames)\n"
    "  --autoplay           play one whole wash by itself (in the window, or headless)\n"
    "  --assets PATH        read the resources from PATH (an asset folder or a packed archive)\n"
    "  --frame-log PATH     write one line per frame: number, scene, milliseconds (tab-separated)\n"
    "  --portable-paths     draw with the portable loops (no x86 vector code), as an ARM phone does\n"
    "  --pictures-dir DIR   save the player's photos in DIR\n"
    "  --vehicle NAME       with --autoplay: wash the vehicle NAME (default: the carousel's first)\n";

bool ParseOptions(const std::vector<std::string>& args, AppOptions& out, std::string& error) {
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Takes the argument after the option and moves the index past it, so the loop does not read
    // it as an option. An empty argument counts as missing, but one that starts with dashes is
    // accepted: "--scene --headless" sets the scene to "--headless".
    auto value = [&](std::string& into) {
      if (i + 1 >= args.size() || args[i + 1].empty()) {
        error = a + " needs a value";
        return false;
      }
      into = args[++i];
      return true;
    };
    if (a == "--scene") {
      if (!value(out.scene)) return false;
    } else if (a == "--data-dir") {
      if (!value(out.dataDir)) return false;
    } else if (a == "--assets") {
      if (!value(out.assets)) return false;
    } else if (a == "--pictures-dir") {
      if (!value(out.picturesDir)) return false;
    } else if (a == "--screenshot") {
      if (!value(out.screenshot)) return false;
    } else if (a == "--vehicle") {
      if (!value(out.vehicle)) return false;
    } else if (a == "--frame-log") {
      if (!value(out.frameLog)) return false;
    } else if (a == "--frames") {
      std::string v;
      if (!value(v)) return false;
      long n = 0;
      auto [p, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
      // The number must use up the whole text: "12x" parses as 12 but stops at the x, and is
      // refused. A value too large for a long sets ec, and "-5" parses, so it needs the sign
      // check.
      if (ec != std::errc() || p != v.data() + v.size() || n < 0) {
        error = "--frames needs a whole number of 0 or more, got \"" + v + "\"";
        return false;
      }
      out.frames = n;
    } else if (a == "--headless") {
      out.headless = true;
    } else if (a == "--development-build") {
      out.developmentBuild = true;
    } else if (a == "--autoplay") {
      out.autoplay = true;
    } else if (a == "--portable-paths") {
      out.portablePaths = true;
    } else if (a == "--help" || a == "-h") {
      out.help = true;
    } else {
      error = "unknown option \"" + a + "\"";
      return false;
    }
  }
  // Checked after the loop so that the two options may come in either order.
  if (!out.vehicle.empty() && !out.autoplay) {
    error = "--vehicle needs --autoplay";
    return false;
  }
  return true;
}
