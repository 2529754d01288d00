#pragma once
// The scene table, the route names and the persisted settings keys, shared by every scene.

#include <string>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/scene.h"

namespace SceneIndex {
inline constexpr int kStart = 0;     // consent popup and first loading bar
inline constexpr int kMainMenu = 1;  // menu with the vehicle carousel
inline constexpr int kCut = 2;       // the dirty vehicle drives into the bay
inline constexpr int kWashing = 3;   // tools, panels, finish sequence
inline constexpr int kFinish = 4;    // the clean vehicle drives away
inline constexpr int kCount = 5;
}  // namespace SceneIndex

// Values of GameManager::Scene_Name, compared by exact text.
namespace Route {
inline constexpr std::string_view kCut = "Cut";
inline constexpr std::string_view kWashing = "Washing";
inline constexpr std::string_view kFinish = "Finish";
inline constexpr std::string_view kMainMenu = "MainMenu";
}  // namespace Route

// Every key the game keeps in the settings store.
namespace PrefKey {
inline constexpr const char* kNpa = "npa";      // text: "0" accepted personalised ads, "1" declined
inline constexpr const char* kHand = "Hand";    // integer: guidance-hand stage, 0 on a fresh install
inline constexpr const char* kHand2 = "Hand2";  // integer: only logged by the paint panel
inline constexpr const char* kTool = "TOOL";    // integer: last tool or choice, written only
inline constexpr const char* kSound = "Sound";  // integer: 1 sound on (also when absent), 0 muted
}  // namespace PrefKey

// The five scenes by index, read from `<scenesDir>/<file>`; names: "Start", "MainMenu", "Cut",
// "Washing", "Finish".
std::vector<cw::SceneSource> GameSceneTable(const std::string& scenesDir = "scenes");

// For a run that starts straight in a scene of the table (--scene, ?scene=) rather than through the
// menu: for the washing scene, sets what the menu and the cut scene would have set by then, the
// route "Washing" and, when no vehicle is chosen, the carousel's first vehicle of the catalog, so
// the bay comes up as after the cut scene. Other scenes: nothing.
void PrepareDirectStart(int sceneIndex);

// The vehicle lookup rule: every position whose sprite name equals `carName`, in order. All matches
// count, not just the first; an empty name matches nothing.
template <class Array>
std::vector<int> VehicleMatches(const Array& sprites, const std::string& carName) {
  std::vector<int> matches;
  if (carName.empty()) return matches;
  for (size_t i = 0; i < sprites.size(); ++i) {
    const auto* s = sprites[i].get();
    if (!s) continue;
    // The engine's sprites keep their name as a field; other named things offer name().
    if constexpr (requires { s->name(); }) {
      if (s->name() == carName) matches.push_back(static_cast<int>(i));
    } else {
      if (s->name == carName) matches.push_back(static_cast<int>(i));
    }
  }
  return matches;
}
