#pragma once
// The notice a player gets when the next scene cannot be loaded (its file is damaged): the load
// has written its one error line and the scene the player is on stays, usually under a full
// loading bar with nothing to press. The notice comes up over it, dimming everything below, with
// one button: back to the menu, or, when the menu itself is what cannot be loaded, Quit. The back
// key does what the button does. Nothing is loaded again until the player presses it.
//
// A vehicle kept alive for the next scene ("Car_obj") is dropped with the failed load: the notice
// leads only to the menu or out of the game, where it has no place.

#include <string>

#include "engine/core/behaviour.h"

namespace cw {
class SceneManager;
}

class Load_notice : public cw::Behaviour {
 public:
  // Set when the notice is made: the menu is what could not be loaded.
  bool quits = false;

  // The button: loads the menu at once, or quits.
  void Leave();
};

// Root object of the notice, in the scene that stays.
inline constexpr const char* kLoadNoticeName = "Load_notice";
// Its button, by name (tests and the autoplay press it).
inline constexpr const char* kLoadNoticeButtonName = "Notice_btn";

// Puts up the notice for a failed load of the scene at `index` of the scene table (-1: a scene
// from outside the table) in the active scene, replacing one already up.
void ShowLoadNotice(int index);
// Makes `scenes` show the notice for every requested load that fails.
void InstallLoadNotice(cw::SceneManager& scenes);
