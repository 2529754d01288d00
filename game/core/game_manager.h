#pragma once
// The game record: the one object that carries the player's choices from scene to scene. It lives for
// the whole run and is never saved; what must survive a restart goes into the settings store.

#include <cstdint>
#include <string>

class GameManager {
 public:
  // The record, created with its defaults on the first call; the same one for the rest of the run.
  static GameManager& Instance();

  // An empty text means none.
  std::string Car_Name;    // sprite name of the chosen vehicle
  std::string Wheel_Name;  // sprite name of the rim last chosen
  std::string Scene_Name;  // the route: which scene a loading screen loads next
  int32_t count = 0;       // declared, unused
  int32_t value = 0;       // declared, unused

 private:
  friend struct GameManagerOfTheRun;  // the run's state holds the one record
  GameManager() = default;
  GameManager(const GameManager&) = delete;
  GameManager& operator=(const GameManager&) = delete;
};
