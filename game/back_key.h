#pragma once
// What the back key (Escape, a phone's back key) does, screen by screen: one table for the whole
// game. A press finds the first row whose screen and state hold now and does what it says; a row
// without an action is a place where the key does nothing on purpose. The last row holds
// everywhere, so every screen has an answer. README.md shows the same table.

#include <vector>

struct BackKeyRow {
  const char* screen;  // as a player would name it
  const char* state;   // the state of that screen the row is for
  bool (*holds)();     // the game is on this screen in this state
  void (*press)();     // what the key does there; none: nothing
};

const std::vector<BackKeyRow>& BackKeyTable();
// The row for the game as it is now (never null: the last row holds everywhere).
const BackKeyRow* BackKeyRowNow();
// Does what the row for now says (the back key's handler, run in the frame's main-thread queue).
void PressBackKey();
// Makes PressBackKey the back key's handler for this run (engine/render/back_key.h).
void InstallBackKeyTable();
