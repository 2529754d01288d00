#include "app/game_app.h"

#include <charconv>
#include <cstdio>

#include "engine/core/assets.h"
#include "engine/core/engine.h"
#include "engine/core/reflect.h"
#include "engine/gfx/graphics.h"
#include "engine/log/log.h"
#include "engine/platform/application.h"
#include "engine/platform/paths.h"
#include "engine/render/span_raster.h"
#include "engine/scene/scene_loader.h"
#include "engine/settings/settings_store.h"
#include "game/register.h"
#include "game/core/scenes.h"
#include "game/menu/sound_toggle.h"

#ifndef CW_SOURCE_DIR
#define CW_SOURCE_DIR "."
#endif

namespace fs = std::filesystem;

fs::path FindAssetsDir(const std::string& argv0) {
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (ec) exe = fs::absolute(argv0, ec);
  const fs::path beside = exe.parent_path() / "assets";
  if (fs::is_directory(beside / "scenes", ec)) return beside;
  return fs::path(CW_SOURCE_DIR) / "assets";
}

namespace {

// Scene index, scene name or scene-file path -> loaded; false with the loader's message.
bool LoadStartScene(cw::Engine& engine, const std::string& which, const fs::path& scenesDir,
                    std::string& error) {
  auto& scenes = engine.scenes();
  if (which.empty()) return scenes.LoadNow(SceneIndex::kStart, &error);
  int index = -1;
  auto [p, ec] = std::from_chars(which.data(), which.data() + which.size(), index);
  if (ec == std::errc() && p == which.data() + which.size()) return scenes.LoadNow(index, &error);
  if (const int byName = scenes.IndexOfName(which); byName >= 0) return scenes.LoadNow(byName, &error);
  std::error_code fec;
  if (fs::is_regular_file(which, fec)) {
    const int inTable = [&] {
      for (size_t i = 0; i < scenes.table().size(); ++i)
        if (fs::equivalent(scenes.table()[i].file, which, fec)) return static_cast<int>(i);
      return -1;
    }();
    if (inTable >= 0) return scenes.LoadNow(inTable, &error);
    return scenes.LoadSourceNow({fs::path(which).stem().string(), which, nullptr}, -1, &error);
  }
  // A scene that is not in the table but ships with the game ("ad-test").
  if (const fs::path shipped = scenesDir / (which + ".json"); which.find('/') == std::string::npos &&
                                                              fs::is_regular_file(shipped, fec))
    return scenes.LoadSourceNow({which, shipped.string(), nullptr}, -1, &error);
  error = "no scene \"" + which + "\": not an index, a scene name or a scene file";
  return false;
}

}  // namespace

int RunGame(const AppOptions& options, const std::string& argv0) {
  if (!options.dataDir.empty()) cw::SetDataDirOverride(options.dataDir);
  cw::Application::ReturnBigFreesToTheSystem();
  if (options.developmentBuild) cw::Application::SetDevelopmentBuild(true);
  if (options.portablePaths) {
    cw::SetRasterSimd(cw::RasterSimd::kScalar);
    cw::Graphics::UsePortableLoops();
  }
  cw::SettingsStore::Install(cw::SettingsStore::OpenDefault());
  ApplySoundSetting();  // the player's mute from the last run

  const fs::path assets = FindAssetsDir(argv0);
  int exitCode = 0;
  {
    cw::Engine engine;
    cw::RegisterCoreComponents(cw::Registry::Get());
    RegisterGameComponents(cw::Registry::Get());
    cw::SceneLoader::Install(engine.scenes());
    engine.scenes().SetTable(GameSceneTable(assets / "scenes"));
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    cw::Resources::SetRoots({exe.parent_path() / "assets", assets});

    Presentation presentation(engine, options);
    std::string error;
    if (!options.frameLog.empty() && !presentation.OpenFrameLog(options.frameLog, error)) {
      std::fprintf(stderr, "carwash: %s\n", error.c_str());
      exitCode = 1;
    } else if (!LoadStartScene(engine, options.scene, assets / "scenes", error)) {
      std::fprintf(stderr, "carwash: %s\n", error.c_str());
      exitCode = 1;
    } else {
      exitCode = presentation.Run(engine, options);
    }
  }
  cw::SettingsStore::Install(nullptr);
  return exitCode;
}
