#include "app/game_app.h"

#include <memory>

#include <charconv>
#include <cstdio>

#include "engine/core/assets.h"
#include "engine/core/engine.h"
#include "engine/core/reflect.h"
#include "engine/gfx/graphics.h"
#include "engine/log/log.h"
#include "engine/platform/application.h"
#include "engine/platform/files.h"
#include "engine/platform/frame_loop.h"
#include "engine/platform/paths.h"
#include "engine/platform/resource_reader.h"
#include "engine/render/span_raster.h"
#include "engine/scene/scene_loader.h"
#include "engine/settings/settings_store.h"
#include "app/web_page.h"
#include "engine/runtime/runtime.h"
#include "game/register.h"
#include "game/core/scenes.h"

namespace {

// A scene of the table, loaded as the start; a run that starts there rather than through the menu
// first gets what the scenes before would have set.
bool LoadTableScene(cw::SceneManager& scenes, int index, std::string& error) {
  if (index >= 0 && index < static_cast<int>(scenes.table().size())) PrepareDirectStart(index);
  return scenes.LoadNow(index, &error);
}

// Scene index, scene name or scene-file path -> loaded; false with the loader's message.
bool LoadStartScene(cw::Engine& engine, const std::string& which, std::string& error) {
  auto& scenes = engine.scenes();
  if (which.empty()) return scenes.LoadNow(SceneIndex::kStart, &error);
  int index = -1;
  auto [p, ec] = std::from_chars(which.data(), which.data() + which.size(), index);
  if (ec == std::errc() && p == which.data() + which.size()) return LoadTableScene(scenes, index, error);
  if (const int byName = scenes.IndexOfName(which); byName >= 0) return LoadTableScene(scenes, byName, error);
  // A scene that is not in the table but ships with the game ("ad-test").
  if (const std::string shipped = "scenes/" + which + ".json";
      which.find('/') == std::string::npos && !cw::Resources::Find(shipped, {}).empty())
    return scenes.LoadSourceNow({which, shipped, nullptr}, -1, &error);
  // A scene file of its own (one being edited): the table's entry when it is one of those.
  if (cw::Files::Exists(which)) {
    for (size_t i = 0; i < scenes.table().size(); ++i)
      if (cw::Files::Equivalent(scenes.table()[i].file, which))
        return LoadTableScene(scenes, static_cast<int>(i), error);
    return scenes.LoadSourceNow({cw::Files::Stem(which), which, nullptr}, -1, &error);
  }
  error = "no scene \"" + which + "\": not an index, a scene name or a scene file";
  return false;
}

}  // namespace

int RunGame(const AppOptions& options) {
  const std::string assets = options.assets.empty() ? cw::DefaultResourceLocation() : options.assets;
  cw::Application::ReturnBigFreesToTheSystem();
  cw::BootConfig config = GameBootConfig();
  config.picturesDir = options.picturesDir;
  config.portableLoops = options.portablePaths;
  config.resources = {assets};
  config.dataDir = options.dataDir;
  config.developmentBuild = options.developmentBuild;
  config.screen = options.headless ? cw::BootConfig::Screen::kHeadless : cw::BootConfig::Screen::kWindow;
  // Screenshots get the full logical size; otherwise a smaller surface keeps headless runs quick.
  const bool big = !options.screenshot.empty();
  config.headlessWidth = big ? 1920 : 1280;
  config.headlessHeight = big ? 1080 : 720;
  auto runtime = cw::Runtime::Boot(std::move(config));
  if (cw::Resources::mounted().empty()) {
    std::fprintf(stderr, "carwash: no resources at %s\n", cw::EscapeControls(assets).c_str());
    return 1;
  }
  cw::Log::Info("Resources: reading from " + assets);

  // The run lives as long as its frames do: in a browser that is past this function's return.
  struct Run {
    std::unique_ptr<cw::Runtime> runtime;
    std::unique_ptr<Presentation> presentation;
  };
  auto run = std::make_shared<Run>();
  run->presentation = std::make_unique<Presentation>(*runtime);
  run->runtime = std::move(runtime);
  std::string error;
  if (!options.frameLog.empty() && !run->presentation->OpenFrameLog(options.frameLog, error)) {
    std::fprintf(stderr, "carwash: %s\n", cw::EscapeControls(error).c_str());
    return 1;
  }
  if (!LoadStartScene(run->runtime->engine(), options.scene, error)) {
    // The message quotes the argument and the file: escaped as every log line is.
    std::fprintf(stderr, "carwash: %s\n", cw::EscapeControls(error).c_str());
    return 1;
  }
  run->presentation->Start(options);
  WebPage::Attach();
  // In the background nothing is drawn: a desktop sleeps until the window has news (the
  // foreground, a close) instead of spinning through empty frames.
  constexpr int kBackgroundWaitMs = 250;
  return cw::FrameLoop::Run({
      .frame =
          [run] {
            WebPage::BeforeFrame();
            const bool more = run->presentation->Tick();
            WebPage::AfterFrame(run->runtime->engine());
            return more;
          },
      .between = [run] { run->runtime->WaitWhileInBackground(kBackgroundWaitMs); },
      .end =
          [run] {
            const int code = run->presentation->Finish();
            WebPage::Ended(code);
            run->presentation.reset();
            run->runtime.reset();
            return code;
          },
  });
}
