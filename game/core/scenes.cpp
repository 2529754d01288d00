/*
 * Lists the scenes for the engine and fills the game record for a run that skips the menu.
 */
#include "game/core/scenes.h"

#include "game/core/game_manager.h"
#include "game/core/vehicle_catalog.h"

std::vector<cw::SceneSource> GameSceneTable(const std::string& scenesDir) {
  auto entry = [&](const char* name, const char* file) {
    return cw::SceneSource{name, scenesDir + "/" + file, nullptr};
  };
  // The order must match SceneIndex, since scenes are loaded by position: "washing.json" sits at
  // 3, kWashing.
  return {entry("Start", "start.json"), entry("MainMenu", "main_menu.json"), entry("Cut", "cut.json"),
          entry("Washing", "washing.json"), entry("Finish", "finish.json")};
}

void PrepareDirectStart(int sceneIndex) {
  if (sceneIndex != SceneIndex::kWashing) return;
  GameManager& game = GameManager::Instance();
  game.Scene_Name = std::string(Route::kWashing);
  // A vehicle already chosen is kept; only an empty name gets the default.
  if (!game.Car_Name.empty()) return;
  // Without a catalog (one error line) the bay shows the scene's own default vehicle.
  const VehicleCatalog* catalog = VehicleCatalog::Get();
  if (catalog && catalog->count() > 0) game.Car_Name = catalog->carousel[0];
}
