#pragma once
// The simulated ads on screen: a screen-space UI canvas in the persistent scene, drawn above every
// other canvas (and so above the game and its UI), that mirrors SimulatedBackend::Overlays() each
// frame just before the render:
//
//   overlay          | drawn as
//   -----------------+------------------------------------------------------------------------------
//   banner           | an amber strip at its position and adaptive size, "TEST AD - <network>
//   banner" MREC             | a green 300x250 box at its position, the same kind of label
//   full-screen      | a dark panel over the whole screen with the ad's label, a hint line (the
//                    | countdown for rewarded formats) and a close button ("X") at the top right
//
// Pressing the close button is not handled here: the backend's pointer filter takes every press
// while a full-screen ad is up and closes the ad when the press is on the button's rectangle, so a
// close delivers the dismissed event exactly as a player closing a real ad would.
//
// Nothing of it catches the pointer: banners and the MREC let presses through to what is beneath.

#include <memory>
#include <string>
#include <vector>

#include "engine/core/handle.h"
#include "sdk/simulated_backend.h"

namespace cw {
class GameObject;
}

namespace cw::sdk {

// The canvas object's name in the persistent scene.
inline constexpr const char* kAdOverlayCanvasName = "SimulatedAdOverlay";

// The texts an overlay shows besides its label: the countdown of a rewarded ad, or how to close.
std::string OverlayHint(const AdOverlay& overlay);

class AdOverlayCanvas {
 public:
  // `source` is the backend's liveness token; the canvas shows nothing once it has expired.
  explicit AdOverlayCanvas(std::weak_ptr<SimulatedBackend*> source);
  ~AdOverlayCanvas();
  AdOverlayCanvas(const AdOverlayCanvas&) = delete;
  AdOverlayCanvas& operator=(const AdOverlayCanvas&) = delete;

  // Makes the canvas in the current engine's persistent scene if it is not there (first need, or
  // after that engine's objects were torn down). Called from the backend's frame-start hook.
  void Ensure();
  // The canvas root, or nullptr before Ensure or after its engine tore it down.
  GameObject* root() const;

 private:
  Handle<GameObject> root_;
  std::weak_ptr<SimulatedBackend*> source_;
};

}  // namespace cw::sdk
