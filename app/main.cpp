// carwash: the game's executable. Sets up the data directory, the settings store and the engine,
// registers every component type, loads the start scene and runs frames, in a window or headless.

#include <cstdio>
#include <string>
#include <vector>

#include "engine/log/log.h"
#include "app/game_app.h"
#include "app/options.h"
#include "engine/platform/entry.h"

#ifdef __EMSCRIPTEN__
#include <emscripten/emscripten.h>
#endif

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
#ifdef __EMSCRIPTEN__
  // A page's main returns while its frames go on (code 0). One that failed before the first frame
  // must still end the program, or the page would wait for that frame for ever.
  if (code != 0) emscripten_force_exit(code);
#endif
  return code;
}
