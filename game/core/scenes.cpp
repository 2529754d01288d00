/*
 * Builds the scene table in SceneIndex order, because scenes are loaded by position: entry 3 must
 * stay washing.json.
 */
#include "game/core/scenes.h"

std::vector<cw::SceneSource> GameSceneTable(const std::string& scenesDir) {
  auto entry = [&](const char* name, const char* file) {
    return cw::SceneSource{name, scenesDir + "/" + file, nullptr};
  };
  return {entry("Start", "start.json"), entry("MainMenu", "main_menu.json"), entry("Cut", "cut.json"),
          entry("Washing", "washing.json"), entry("Finish", "finish.json")};
}
