// carwash: the game's executable. Sets up the data directory, the settings store and the engine,
// registers every component type, loads the start scene and runs frames, in a window or headless.

#include <cstdio>
#include <string>
#include <vector>

#include "engine/log/log.h"
#include "app/game_app.h"
#include "app/options.h"
#include "engine/platform/entry.h"
#include "engine/platform/frame_loop.h"

namespace {

int Start(int argc, char* argv[]) {
  std::vector<std::string> args(argv + 1, argv + argc);
  AppOptions options;
  std::string error;
  if (!ParseOptions(args, options, error)) {
    std::fprintf(stderr, "carwash: %s\n%s", cw::EscapeControls(error).c_str(), kUsage);
    return 2;
  }
  if (options.help) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  return RunGame(options);
}

}  // namespace

int main(int argc, char* argv[]) {
  const int code = Start(argc, argv);
  cw::FrameLoop::EndFailedStart(code);
  return code;
}
