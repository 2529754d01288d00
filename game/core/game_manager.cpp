#include "game/core/game_manager.h"

#include "engine/platform/process_state.h"

struct GameManagerOfTheRun {
  GameManagerOfTheRun() {}  // makes the record here, where its constructor may be called
  GameManager record;
};

GameManager& GameManager::Instance() {
  return cw::ProcessState::Get<GameManagerOfTheRun>("GameManager").record;
}
