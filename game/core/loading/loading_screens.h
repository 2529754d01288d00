#pragma once
// The two loading screens that lead from one scene to the next by the route in the game record.
//
// Fake_Loading_Ad fills its bar over LoadingTime seconds every time its object is activated, then
// loads the scene of the route (with an interstitial on the way to the finish scene). Loading fills
// its bar in steps of 0.05 every 0.1 s once per scene and has a table of its own.

#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/handle.h"

namespace cw {
class Image;
class Registry;
}  // namespace cw

class Fake_Loading_Ad : public cw::Behaviour {
 public:
  cw::Handle<cw::Image> fillImage;
  float LoadingTime = 2;

  void OnEnable() override;
  cw::Sequence FillTheBar();

 private:
  float SmallEpsilon = 0.01f;  // lower bound of the divisor: a LoadingTime of 0 never divides by 0
};

class Loading : public cw::Behaviour {
 public:
  cw::Handle<cw::GameObject> Loading_obj;
  std::vector<cw::Handle<cw::GameObject>> Text;  // kept for the scene data; nothing reads it

  void Start() override;
  void Update() override {}
  cw::Sequence Loading_Bar();
};

// Brings up a scene's loading screen (`screen`, not null). A screen that still cannot run, because
// an object above it is inactive (a fault of the scene data), is one error line and the scene of
// the route loads without it: the player is not left on a scene that never leaves.
void ShowLoadingScreen(cw::GameObject* screen);
// Reads the pictures of a scene's loading screen (the object and everything under it, shown or
// not) on the read-ahead worker, so that the frame that brings the screen up does not decode them.
// A scene calls it a while before it may leave; none given: nothing.
void ReadAheadLoadingScreen(cw::GameObject* screen);
// Reads the start pictures of the scene at `index` of the scene table on the read-ahead worker
// while the current scene runs; an index outside the table: nothing.
void ReadAheadScene(int index);

void RegisterLoadingComponents(cw::Registry& r);
